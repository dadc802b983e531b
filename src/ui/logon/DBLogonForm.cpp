/*
 * Base logon frame for one database side. Init finds the label and buttons by name, binds them and
 * applies the mode's layout. SetConnection binds the connection and has the descendant fill its
 * controls, which reads LogonOption, so SSHConnection and LogonOption must be set first. A connect
 * runs Validate, BeforeConnect, closing what is open, PrepareDatabase, then saving the controls
 * into the option, applying it, tunnelling if asked and the virtual Connect. On success the logon
 * is stored in the recent list.
 */
#include "ui/logon/DBLogonForm.h"

#include "base/log/Log.h"
#include "db/DBObjectFactory.h"
#include "db/logon/DBLogonOption.h"
#include "db/logon/SSHConnection.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "ui/forms/DropDownComboBox.h"
#include "ui/forms/FormFunctions.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/Prompter.h"
#include "ui/forms/WaitCursor.h"
#include "ui/forms/WebAddress.h"
#include "ui/published/DBGlobalStore.h"
#include "ui/published/PublishedClock.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <exception>

namespace {

constexpr int kTestButtonExtraWidth = 16;
// The tunnel forwards a local port, so once it is open the connection is pointed at this loopback
// address instead of the real server.
constexpr const char* kTunnelServer = "127.0.0.1";

/// The server-key question of the tunnel goes to the user while it lives, and only then.
class TKeyQuestion {
public:
  // Scoped around the tunnel's Connect in OpenTunnelIfNeeded; each server-key question becomes a
  // yes/no confirmation, and the destructor also runs when Connect throws.
  explicit TKeyQuestion(TSSHConnection& connection) : FConnection(connection) {
    FConnection.OnConfirmServerKey = [](const std::string& question) { return GetPrompter().Confirm(question); };
  }
  ~TKeyQuestion() { FConnection.OnConfirmServerKey = nullptr; }
  TKeyQuestion(const TKeyQuestion&) = delete;
  TKeyQuestion& operator=(const TKeyQuestion&) = delete;

private:
  TSSHConnection& FConnection;
};

// Compares object addresses, not settings: true only when both pointers are set and the connection
// is the factory's own one.
bool IsConnectionOf(const TDBObjectFactory* factory, const dac::Connection* connection) {
  return factory && connection && &factory->GetConnection() == connection;
}

} // namespace

TDBLogonForm::TDBLogonForm(QWidget* parent) : QWidget(parent) {}

TDBLogonForm::~TDBLogonForm() = default;

void TDBLogonForm::FindControls() {
  lblConnect = &FindComponentOrRaise<QLabel>(*this, "lblConnect");
  btnConnect = &FindComponentOrRaise<QAbstractButton>(*this, "btnConnect");
  btnHelp = &FindComponentOrRaise<QAbstractButton>(*this, "btnHelp");
}

void TDBLogonForm::Init(int mode) {
  FindControls();
  connect(btnConnect, &QAbstractButton::clicked, this, [this] { ConnectButtonClick(); });
  connect(btnHelp, &QAbstractButton::clicked, this, [this] { RunGuarded([this] { HelpClick(); }); });
  Mode = mode;
  // The embedded mode and any unknown value keep the designed layout unchanged.
  switch (Mode) {
  case kModeTestConnection:
    btnConnect->setMinimumWidth(btnConnect->sizeHint().width() + kTestButtonExtraWidth);
    break;
  case kModeOwnDialog:
    setWindowTitle(QStringLiteral("Logon - Lithomere"));
    break;
  case kModeSettingsOnly:
    btnConnect->hide();
    btnHelp->hide();
    lblConnect->hide();
    break;
  default:
    break;
  }
  // Help needs an address to go to; without one configured there is no help to offer.
  if (!HelpAvailable()) btnHelp->hide();
  btnConnect->setText(Mode == kModeTestConnection ? QStringLiteral("Test Connection") : QStringLiteral("Connect"));
  // In test mode the not-connected text is empty, so the label starts blank.
  SetStatus(NotConnectedText());
  update();
}

void TDBLogonForm::SetConnection(dac::Connection& connection) {
  Connection = &connection;
  InitControls();
}

QString TDBLogonForm::ConnectedText() const {
  return Mode == kModeTestConnection ? QStringLiteral("Successful!") : QStringLiteral("Connected.");
}

QString TDBLogonForm::NotConnectedText() const {
  return Mode == kModeTestConnection ? QString() : QStringLiteral("Not Connected.");
}

void TDBLogonForm::SetStatus(const QString& text, const QColor& color) {
  // lblConnect stays null until FindControls has run, so status changes before Init are ignored.
  if (!lblConnect) return;
  QPalette palette = lblConnect->palette();
  palette.setColor(QPalette::WindowText, color.isValid() ? color : this->palette().color(QPalette::WindowText));
  lblConnect->setPalette(palette);
  lblConnect->setText(text);
}

void TDBLogonForm::ShowConnectionState() {
  if (Connection && Connection->Connected())
    SetStatus(ConnectedText(), ConnectedColor());
  else
    SetStatus(NotConnectedText());
}

bool TDBLogonForm::IsSourceSide() const { return IsConnectionOf(TDBGlobalStore::SourceDBObjectFactory, Connection); }

bool TDBLogonForm::IsTargetSide() const { return IsConnectionOf(TDBGlobalStore::TargetDBObjectFactory, Connection); }

std::string TDBLogonForm::GetRecentPrefix() const {
  // Empty when both sides share one factory. Otherwise any frame not bound to the source factory,
  // including one without a connection yet, gets "Dest".
  if (!TDBGlobalStore::IsSourceDestDifferent()) return {};
  return IsSourceSide() ? "Source" : "Dest";
}

// The first stored logon is loaded into the controls, so the frame opens on the last used server.
// With an empty list the controls are left to the descendant's defaults.
void TDBLogonForm::InitRecentCombo() {
  cbbRecentDatabases = &FindComponentOrRaise<QComboBox>(*this, "cbbRecentDatabases");
  connect(cbbRecentDatabases, &QComboBox::activated, this, [this] { RunGuarded([this] { RecentSelected(); }); });
  if (auto* dropDown = qobject_cast<TDropDownComboBox*>(cbbRecentDatabases))
    dropDown->OnDropDown = [dropDown] { FitDropDownWidth(*dropDown); };
  LogonOption->InitRecentList(GetRecentPrefix());
  if (FillRecentCombo() == 0) return;
  // A stored logon that cannot be read leaves the controls as they are; the list stays usable.
  RunGuarded([&] { LoadRecent(cbbRecentDatabases->itemText(0).toStdString()); });
}

// Clears and refills from the option's list and selects the first entry, so the combo's text
// follows the newest logon after each fill.
int TDBLogonForm::FillRecentCombo() {
  rtl::StringList names;
  LogonOption->FillRecentList(names);
  cbbRecentDatabases->clear();
  for (const std::string& name : names) cbbRecentDatabases->addItem(QString::fromStdString(name));
  if (!names.Empty()) cbbRecentDatabases->setCurrentIndex(0);
  return cbbRecentDatabases->count();
}

void TDBLogonForm::FocusFirstEmptyField() {
  QWidget* first = nullptr;
  // Starts at this frame's next widget and stops at the first widget outside the frame or on
  // wrapping back, so fields of other pages are never chosen.
  for (QWidget* widget = nextInFocusChain(); widget && widget != this && isAncestorOf(widget);
       widget = widget->nextInFocusChain()) {
    auto* edit = qobject_cast<QLineEdit*>(widget);
    // Only line edits the user could type into count; combos, hidden, disabled and read-only edits
    // are passed over.
    if (!edit || !edit->isVisibleTo(this) || !edit->isEnabled() || edit->isReadOnly()) continue;
    if (!first) first = edit;
    if (edit->text().isEmpty()) {
      edit->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  // Everything filled in: the first field, ready to be changed.
  if (first) first->setFocus(Qt::OtherFocusReason);
}

void TDBLogonForm::LoadRecent(const std::string& name) {
  LogonOption->LoadFromRecent(name);
  LoadFromOption(*LogonOption);
}

void TDBLogonForm::RecentSelected() { LoadRecent(cbbRecentDatabases->currentText().toStdString()); }

void TDBLogonForm::HelpClick() {
  // The provider name picks the page, for example "SQL Server" gives the mssql_logon.html page
  // under the help address.
  const std::string address = LogonHelpAddress(Connection->ProviderName());
  if (!address.empty()) OpenWebAddress(address);
}

void TDBLogonForm::ConnectButtonClick() {
  // Whatever stops a logon is the user's to read: the server's or the file's answer.
  RunShowingErrors([this] { ConnectClick(); });
  // Runs after any error was shown; the own-dialog mode closes only on success, so a failed
  // attempt leaves the values open to correction.
  if (Mode == kModeOwnDialog && Connection->Connected()) close();
}

void TDBLogonForm::ConnectClick() {
  // A refusal was already shown by Validate, so nothing is raised here.
  if (!Validate()) return;
  BeforeConnect();
  SetStatus(QStringLiteral("Connecting ..."));
  // Draws the label at once, so "Connecting ..." is visible before the blocking connect below
  // starts.
  lblConnect->repaint();
  {
    // The wait cursor lives for this block, so it is removed before RememberLogon and also when
    // the error is rethrown.
    const TWaitCursor wait(*this);
    try {
      // A connection still open would keep the old server, user or file.
      CloseConnection();
      PrepareDatabase();
      DoConnect();
    } catch (const std::exception&) {
      // Closes the tunnel as well as the connection, then raises the error again with the frame's
      // description appended, for example the MySQL server and port.
      CloseConnection();
      SetStatus(QStringLiteral("Cannot Connect."), FailedColor());
      rtl::RethrowWithContext("", GetDescription());
    }
    ShowConnectionState();
  }
  // Reached only without an exception, so only a successful connect enters the recent list.
  if (Connection->Connected()) RememberLogon();
}

// The controls are saved before the option is applied, so the connect uses the values on screen.
// The virtual Connect runs before AfterConnect, so a descendant's post-connect choice is in place
// when AfterConnect runs.
void TDBLogonForm::DoConnect() {
  SaveToOption(*LogonOption);
  LogonOption->ApplyToLogon(*Connection, *SSHConnection);
  Connect();
  LogonOption->AfterConnect(*Connection);
}

void TDBLogonForm::RememberLogon() {
  // The entry is described from the live connection and stamped with PublishedClock's time.
  LogonOption->SaveToRecent(LogonOption->GetDescription(*Connection), PublishedClock());
  // The list shows the new logon at once, without loading it again.
  if (cbbRecentDatabases) FillRecentCombo();
  TLog::GetDefaultLogger().Debug(LogonOption->GetLogText());
}

void TDBLogonForm::Connect() { ConnectDirect(); }

void TDBLogonForm::ConnectDirect() {
  OpenTunnelIfNeeded();
  Connection->Connect();
}

void TDBLogonForm::OpenTunnelIfNeeded() {
  if (!LogonOption->UseSSH) return;
  SSHConnection->RemotePort = Connection->Port();
  {
    const TKeyQuestion question(*SSHConnection);
    SSHConnection->Connect();
  }
  Connection->SetServer(kTunnelServer);
  Connection->SetPort(SSHConnection->LocalPort);
}

// Skips BeforeConnect, PrepareDatabase, the status text and the recent list. The empty database
// lets the server accept a logon that names none.
bool TDBLogonForm::ConnectForList() {
  if (!Validate()) return false;
  SaveToOption(*LogonOption);
  LogonOption->ApplyToLogon(*Connection, *SSHConnection);
  Connection->SetDatabase({});
  // The plain connect: listing must not pick a database into the controls.
  ConnectDirect();
  return true;
}

void TDBLogonForm::CloseConnection() {
  // The connection goes first, since it may be running through the tunnel's local port.
  Connection->Disconnect();
  SSHConnection->Disconnect();
}
