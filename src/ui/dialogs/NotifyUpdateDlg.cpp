/*
 * Shows the outcome of an update check in one dialog. The two static entry points first run the
 * shared update checker, then pick one of three texts. ShowUpdate, ShowLatest and ShowFailed all
 * end in ShowTexts, which fills the labels and runs the dialog modally. The check box writes the
 * NotNotifyUpdate setting at once, and the link label opens its own text as a web address.
 */
#include "ui/dialogs/NotifyUpdateDlg.h"

#include "base/AppConfigUtils.h"
#include "base/AppVersion.h"
#include "base/web/UpdateChecker.h"
#include "platform/rtl/Convert.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/WebAddress.h"
#include "ui/published/PublishedClock.h"
#include "ui_NotifyUpdateDlg.h"

namespace {
constexpr std::string_view kNewsNotice = "You can see update news on this page: ";
} // namespace

TNotifyUpdateDlg::TNotifyUpdateDlg(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TNotifyUpdateDlg>()) {
  ui->setupUi(this);
  connect(ui->chkNotShow, &QCheckBox::clicked, this, [this] { chkNotShowClick(); });
  connect(ui->lblLink, &TLinkLabel::clicked, this, [this] { lblLinkClick(); });
  connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

TNotifyUpdateDlg::~TNotifyUpdateDlg() = default;

// Runs the checker's automatic check with the published clock; without an update nothing is shown,
// and the dialog lives only for this call.
void TNotifyUpdateDlg::AutoCheck(QWidget* parent) {
  if (!TUpdateChecker::IsConfigured()) return;
  TUpdateChecker& checker = TUpdateChecker::Instance();
  checker.AutoCheck(PublishedClock());
  if (!checker.GetUpdateAvailable()) return;
  TNotifyUpdateDlg dialog(parent);
  dialog.setWindowTitle("Upgrade Notify");
  dialog.ShowUpdate();
}

// Unlike AutoCheck, a failure comes first: its reason is shown even if an update is flagged, and
// with neither the latest-version text is shown.
void TNotifyUpdateDlg::ManualCheck(QWidget* parent) {
  if (!TUpdateChecker::IsConfigured()) return;
  TUpdateChecker& checker = TUpdateChecker::Instance();
  checker.Check(PublishedClock());
  TNotifyUpdateDlg dialog(parent);
  dialog.setWindowTitle("Check Update");
  if (!checker.GetFailure().empty())
    dialog.ShowFailed(checker.GetFailure());
  else if (checker.GetUpdateAvailable())
    dialog.ShowUpdate();
  else
    dialog.ShowLatest();
}

void TNotifyUpdateDlg::ShowUpdate() {
  ShowTexts(std::string("Updates are available for ") + std::string(kProductName) + ", version " +
                TUpdateChecker::Instance().GetLatestVersion(),
            "Please download and install latest version from ", GetHelpAddress());
}

void TNotifyUpdateDlg::ShowLatest() {
  ShowTexts("This is the latest version (" + TUpdateChecker::Instance().GetCurrentVersion() + ") of " +
                std::string(kProductName),
            std::string(kNewsNotice), TUpdateChecker::GetUpdateNewsUrl());
}

void TNotifyUpdateDlg::ShowFailed(const std::string& reason) {
  ShowTexts("Update check failed: " + reason, std::string(kNewsNotice), TUpdateChecker::GetUpdateNewsUrl());
}

// The link label's text is the address itself, because lblLinkClick opens whatever the label
// shows.
void TNotifyUpdateDlg::ShowTexts(const std::string& header, const std::string& notify, const std::string& link) {
  ui->lblHeader->setText(QString::fromStdString(header));
  ui->lblNotify->setText(QString::fromStdString(notify));
  ui->lblLink->setText(QString::fromStdString(link));
  // Without an address there is nothing to point at.
  ui->lblNotify->setVisible(!link.empty());
  ui->lblLink->setVisible(!link.empty());
  // Each showing starts unchecked, so the box reflects only a click made during this showing.
  ui->chkNotShow->setChecked(false);
  exec();
}

// Writes on every click, checked or not, and the write runs inside RunGuarded like the other slots
// here.
void TNotifyUpdateDlg::chkNotShowClick() {
  const bool notNotify = ui->chkNotShow->isChecked();
  RunGuarded([notNotify] { WriteAppSetting("NotNotifyUpdate", rtl::BoolToStr(notNotify, true)); });
}

void TNotifyUpdateDlg::lblLinkClick() { OpenWebAddress(ui->lblLink->text().toStdString()); }
