/*
 * Two-page logon dialog for the source and target sides. The constructor takes each side's
 * TDBLogon from the global store's factories, builds that side's frame with CreateLogonForm and
 * embeds it in its page. Connect does not connect: it checks that both sides are already
 * connected, asks when they look identical, and accepts. Execute then reports whether both sides
 * are connected, whichever way the dialog closed.
 */
#include "ui/logon/DBToDBLogonForm.h"

#include "db/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Exception.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/Prompter.h"
#include "ui/forms/WebAddress.h"
#include "ui/logon/DBLogonForm.h"
#include "ui/logon/LogonForms.h"
#include "ui/published/DBGlobalStore.h"
#include "ui_DBToDBLogonForm.h"

#include <QLayout>
#include <QTabWidget>

namespace {

TDBLogon& LogonOf(const TDBObjectFactory* factory, const char* side) {
  // Raised from the member initializers, so with a side missing no dialog or frame is built.
  if (!factory) throw rtl::EUserError(std::string("The ") + side + " database is not chosen.");
  return factory->GetDBLogon();
}

/// Puts the frame into the page, filling it.
void Embed(TDBLogonForm& frame, QWidget& page) {
  page.layout()->addWidget(&frame);
  // The embedded mode keeps each frame's own Connect button, so each side connects from its own
  // page.
  frame.Init(TDBLogonForm::kModeEmbedded);
  frame.show();
}

} // namespace

TDBToDBLogonForm::TDBToDBLogonForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TDBToDBLogonForm>()),
      FSourceLogon(&LogonOf(TDBGlobalStore::SourceDBObjectFactory, "source")),
      FTargetLogon(&LogonOf(TDBGlobalStore::TargetDBObjectFactory, "target")) {
  ui->setupUi(this);
  FSourceFrame = CreateLogonForm(*FSourceLogon, ui->tsSource);
  Embed(*FSourceFrame, *ui->tsSource);
  FTargetFrame = CreateLogonForm(*FTargetLogon, ui->tsDest);
  Embed(*FTargetFrame, *ui->tsDest);
  // Each caption is the side's kind plus its role, for example "<kind> (Source)".
  ui->pgcDB->setTabText(ui->pgcDB->indexOf(ui->tsSource), QString::fromStdString(FSourceLogon->DBType + " (Source)"));
  ui->pgcDB->setTabText(ui->pgcDB->indexOf(ui->tsDest), QString::fromStdString(FTargetLogon->DBType + " (Target)"));
  ui->btnHelp->setVisible(HelpAvailable());
  // Switching pages moves the focus into the newly shown frame's first empty field.
  connect(ui->pgcDB, &QTabWidget::currentChanged, this, [this] { CurrentFrame().FocusFirstEmptyField(); });
  connect(ui->btConnect, &QPushButton::clicked, this, [this] { RunGuarded([this] { btConnectClick(); }); });
  connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->btnHelp, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnHelpClick(); }); });
}

TDBToDBLogonForm::~TDBToDBLogonForm() = default;

bool TDBToDBLogonForm::Execute() {
  exec();
  // Going by the connections alone, closing with Cancel still returns true when both sides were
  // connected from their pages.
  return FSourceLogon->IsConnected() && FTargetLogon->IsConnected();
}

void TDBToDBLogonForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Refreshed on each show, so the labels match the shared connections as they are when the dialog
  // opens.
  FSourceFrame->ShowConnectionState();
  FTargetFrame->ShowConnectionState();
  CurrentFrame().FocusFirstEmptyField();
}

TDBLogonForm& TDBToDBLogonForm::CurrentFrame() const {
  // Any page other than the source page counts as the target.
  return ui->pgcDB->currentWidget() == ui->tsSource ? *FSourceFrame : *FTargetFrame;
}

bool TDBToDBLogonForm::CheckConnected(TDBLogon& logon, QWidget& page, const char* side) {
  if (logon.IsConnected()) return true;
  // Switches to the unconnected side's page before the message, so the user lands where the logon
  // is needed.
  ui->pgcDB->setCurrentWidget(&page);
  GetPrompter().ShowMessage(TMessageKind::Information, std::string("Please log on to ") + side + " " + logon.DBType);
  return false;
}

void TDBToDBLogonForm::btConnectClick() {
  if (!CheckConnected(*FSourceLogon, *ui->tsSource, "source")) return;
  if (!CheckConnected(*FTargetLogon, *ui->tsDest, "target")) return;
  const bool same =
      FSourceLogon->DBType == FTargetLogon->DBType && FSourceLogon->GetDescription() == FTargetLogon->GetDescription();
  if (same && !GetPrompter().Confirm("It seems like Source DB and Target DB are the same. Continue?")) return;
  accept();
}

void TDBToDBLogonForm::btnHelpClick() {
  // Help follows the page that shows, using that side's provider name.
  const TDBLogon& logon = ui->pgcDB->currentWidget() == ui->tsSource ? *FSourceLogon : *FTargetLogon;
  const std::string address = LogonHelpAddress(logon.Connection->ProviderName());
  if (!address.empty()) OpenWebAddress(address);
}
