/*
 * MySQL logon frame. It copies the designed controls to and from a TMysqlDBLogonOption and checks
 * the SSH fields only when SSH is ticked. After a connect without a database it picks the first
 * non-system schema. Opening the database combo lists the server's schemas through a brief logon
 * without a database that always ends closed. The text it was filled for is kept, so a repeat
 * drop-down with the same text does not log on again.
 */
#include "ui/logon/MysqlLogonForm.h"

#include "db/logon/MysqlDBLogonOption.h"
#include "db/logon/SSHConnectionOption.h"
#include "db/schema/MysqlDBDictionary.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StringList.h"
#include "ui/forms/FormFunctions.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/Prompter.h"
#include "ui_MysqlLogonForm.h"

#include <array>
#include <exception>
#include <string_view>

namespace {

// Passed over when a default database is picked; the match is exact and case-sensitive.
constexpr std::array<std::string_view, 3> kSystemSchemas = {"information_schema", "performance_schema", "mysql"};

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

std::string Trimmed(const QString& text) { return rtl::Trim(text.toStdString()); }

// A dynamic_cast to a reference throws std::bad_cast when the frame was given another kind's
// option.
TMysqlDBLogonOption& AsMysql(TDBLogonOption& option) { return dynamic_cast<TMysqlDBLogonOption&>(option); }

bool IsSystemSchema(const std::string& name) {
  for (const std::string_view schema : kSystemSchemas)
    if (name == schema) return true;
  return false;
}

} // namespace

TMysqlLogonForm::TMysqlLogonForm(QWidget* parent) : TDBLogonForm(parent), ui(std::make_unique<Ui::TMysqlLogonForm>()) {
  ui->setupUi(this);
  connect(ui->chkUseSSH, &QCheckBox::toggled, this, [this] { UpdateSSHControls(); });
  // Listing is tied to opening the list, not to typing in the box.
  ui->cbbDatabase->OnDropDown = [this] { cbbDatabaseDropDown(); };
}

TMysqlLogonForm::~TMysqlLogonForm() = default;

void TMysqlLogonForm::InitControls() {
  InitRecentCombo();
  // With no stored logon the frame starts from defaults: root on localhost, port 3306, Unicode on.
  if (cbbRecentDatabases->count() == 0) SetDefaults();
  UpdateSSHControls();
}

void TMysqlLogonForm::SetDefaults() {
  ui->edUsername->setText(QStringLiteral("root"));
  ui->edPassword->clear();
  ui->edServer->setText(QStringLiteral("localhost"));
  ui->cbbDatabase->setEditText({});
  ui->edPort->setText(QStringLiteral("3306"));
  ui->chkUseUnicode->setChecked(true);
}

void TMysqlLogonForm::UpdateSSHControls() {
  const bool useSSH = ui->chkUseSSH->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{ui->edSSHHost, ui->seSSHPort, ui->edSSHUserName,
                                                          ui->edSSHPassword, ui->chkSSHSavePassword})
    control->setEnabled(useSSH);
}

void TMysqlLogonForm::LoadFromOption(TDBLogonOption& option) {
  const TMysqlDBLogonOption& mysql = AsMysql(option);
  ui->edUsername->setText(ToQt(mysql.Username));
  ui->edPassword->setText(ToQt(mysql.Password));
  ui->chkSavePassword->setChecked(mysql.SavePassword);
  ui->edServer->setText(ToQt(mysql.Server));
  ui->cbbDatabase->setEditText(ToQt(mysql.Database));
  ui->edPort->setText(ToQt(mysql.Port));
  // UseUnicode is kept as text, written by SaveToOption with BoolToStr and read back here with
  // StrToBool.
  ui->chkUseUnicode->setChecked(rtl::StrToBool(mysql.UseUnicode));
  ui->chkUseSSH->setChecked(mysql.UseSSH);
  ui->edSSHHost->setText(ToQt(mysql.SSHOption->SSHHost));
  ui->seSSHPort->setValue(mysql.SSHOption->SSHPort);
  ui->edSSHUserName->setText(ToQt(mysql.SSHOption->SSHUserName));
  ui->edSSHPassword->setText(ToQt(mysql.SSHOption->SSHPassword));
  ui->chkSSHSavePassword->setChecked(mysql.SSHOption->SSHSavePassword);
  // Called directly because setChecked emits toggled only when the state changes, so an unchanged
  // box would leave the SSH fields as they were.
  UpdateSSHControls();
}

void TMysqlLogonForm::SaveToOption(TDBLogonOption& option) {
  TMysqlDBLogonOption& mysql = AsMysql(option);
  // Passwords are taken as typed: a blank at either end belongs to the password.
  mysql.Username = Trimmed(ui->edUsername->text());
  mysql.Password = ui->edPassword->text().toStdString();
  mysql.SavePassword = ui->chkSavePassword->isChecked();
  mysql.Server = Trimmed(ui->edServer->text());
  mysql.Database = Trimmed(ui->cbbDatabase->currentText());
  // The port is kept as typed, untrimmed, while GetDescription shows it trimmed.
  mysql.Port = ui->edPort->text().toStdString();
  mysql.UseUnicode = rtl::BoolToStr(ui->chkUseUnicode->isChecked(), false);
  mysql.UseSSH = ui->chkUseSSH->isChecked();
  mysql.SSHOption->SSHHost = Trimmed(ui->edSSHHost->text());
  mysql.SSHOption->SSHPort = ui->seSSHPort->value();
  mysql.SSHOption->SSHUserName = Trimmed(ui->edSSHUserName->text());
  mysql.SSHOption->SSHPassword = ui->edSSHPassword->text().toStdString();
  mysql.SSHOption->SSHSavePassword = ui->chkSSHSavePassword->isChecked();
}

std::string TMysqlLogonForm::GetDescription() const {
  // Starts with CRLF so it lands on its own line under the error message, for example "MySQL
  // server: db1, port 3306".
  return "\r\nMySQL server: " + Trimmed(ui->edServer->text()) + ", port " + Trimmed(ui->edPort->text());
}

bool TMysqlLogonForm::Validate() {
  // Without SSH nothing is checked. With SSH the host, user and password are required in that
  // order, and only the first gap is reported. The password is not trimmed, so one made of blanks
  // passes.
  if (!ui->chkUseSSH->isChecked()) return true;
  if (Trimmed(ui->edSSHHost->text()).empty()) return RefuseSSH("Please input SSH Host Address.", ui->edSSHHost);
  if (Trimmed(ui->edSSHUserName->text()).empty()) return RefuseSSH("Please input SSH Username.", ui->edSSHUserName);
  if (ui->edSSHPassword->text().isEmpty()) return RefuseSSH("Please input SSH Password.", ui->edSSHPassword);
  return true;
}

bool TMysqlLogonForm::RefuseSSH(const char* message, QWidget* edit) {
  GetPrompter().ShowMessage(TMessageKind::Information, message);
  // The SSH page is shown first so the offending field can take the focus.
  ui->pgcLogon->setCurrentWidget(ui->tsSSH);
  FocusIfPossible(edit);
  return false;
}

void TMysqlLogonForm::Connect() {
  TDBLogonForm::Connect();
  // Runs inside DoConnect before AfterConnect and RememberLogon, so the chosen database is stored
  // with the logon.
  if (Connection->Connected() && Connection->Database().empty()) ChooseDefaultDatabase();
}

rtl::StringList TMysqlLogonForm::LoadSchemas() {
  TMysqlDBDictionary dictionary;
  dictionary.SetConnection(*Connection);
  return dictionary.GetSchemas();
}

void TMysqlLogonForm::ChooseDefaultDatabase() {
  const rtl::StringList schemas = LoadSchemas();
  if (schemas.Empty()) return;
  // For example, information_schema, mysql, shop gives shop; a server with only system schemas
  // gives the first one listed.
  std::string chosen = schemas[0];
  for (const std::string& schema : schemas) {
    if (IsSystemSchema(schema)) continue;
    chosen = schema;
    break;
  }
  Connection->SetDatabase(chosen);
  ui->cbbDatabase->setEditText(ToQt(chosen));
  // The logon remembered is the one connected, database included.
  AsMysql(*LogonOption).Database = chosen;
}

void TMysqlLogonForm::cbbDatabaseDropDown() {
  const std::string text = ui->cbbDatabase->currentText().toStdString();
  // Skipped only while a list exists and the text equals the one it was filled for; typing another
  // name lists again.
  if (DatabaseListFilled && text == LastListedDatabaseText) return;
  // Listing logs on for the moment: what stops it is the server's answer, the user's to read.
  RunShowingErrors([&] { FillDatabaseList(); });
}

void TMysqlLogonForm::FillDatabaseList() {
  const QString text = ui->cbbDatabase->currentText();
  // Listing opens the side only for the moment; whatever happens, it ends closed and says so.
  struct Closer {
    TMysqlLogonForm& form;
    ~Closer() {
      form.CloseConnection();
      form.ShowConnectionState();
    }
  } closer{*this};
  // Closes any open connection first, so opening the list also disconnects a side that was
  // connected before.
  CloseConnection();
  SetStatus(QStringLiteral("Connecting ..."));
  // A refusal leaves the list untouched; the closer still closes and refreshes the state label.
  if (!ConnectForList()) return;
  const rtl::StringList schemas = LoadSchemas();
  ui->cbbDatabase->clear();
  for (const std::string& schema : schemas) ui->cbbDatabase->addItem(ToQt(schema));
  const int equal = ui->cbbDatabase->findText(text);
  // The typed name stays selected when the server lists it exactly; otherwise the first schema is
  // chosen. For example, typing "sho" over information_schema, shop selects information_schema.
  if (ui->cbbDatabase->count() > 0) ui->cbbDatabase->setCurrentIndex(equal >= 0 ? equal : 0);
  // Taken from the selection, not the typed text, so the skip test compares against what the combo
  // now shows.
  LastListedDatabaseText = ui->cbbDatabase->currentText().toStdString();
  DatabaseListFilled = true;
}
