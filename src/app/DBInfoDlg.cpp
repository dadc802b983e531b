/*
 * Builds the information text each time the dialog is shown, from the application's source and
 * target info, and copies that exact text through a hidden edit box.
 */
#include "app/DBInfoDlg.h"

#include "app/DBConvertApp.h"
#include "platform/rtl/Convert.h"
#include "ui/forms/GuardedSlot.h"

#include "ui_DBInfoDlg.h"

#include <QToolButton>

namespace {

/// A side's block: its header, its lines and an empty line; nothing for a side without text.
QString Block(const char* header, const std::string& info) {
  if (info.empty()) return {};
  // Converting CRLF to "\n" keeps each line break a single break in the plain-text box.
  return QString::fromUtf8(header) + '\n' + QString::fromStdString(info).replace(rtl::CRLF, "\n") + "\n\n";
}

} // namespace

TDBInfoDlg::TDBInfoDlg(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TDBInfoDlg>()) {
  ui->setupUi(this);
  connect(ui->btnClose, &QToolButton::clicked, this, &QDialog::close);
  connect(ui->btnCopy, &QToolButton::clicked, this, [this] { RunGuarded([this] { btnCopyClick(); }); });
}

TDBInfoDlg::~TDBInfoDlg() = default;

void TDBInfoDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The text is rebuilt on every show, so it follows connections made or dropped since the last
  // time.
  RunGuarded([this] { FormShow(); });
}

void TDBInfoDlg::FormShow() {
  const TDBConvertApp& app = TDBConvertApp::GetInstance();
  // A side with empty info adds nothing; when both are empty, the box stays empty.
  ui->memInfo->setPlainText(Block("[Source DB]", app.GetSourceDBInfo()) + Block("[Target DB]", app.GetTargetDBInfo()));
}

void TDBInfoDlg::btnCopyClick() {
  // The hidden box is the clipboard route: select all, then copy.
  ui->memHide->setPlainText(ui->memInfo->toPlainText());
  ui->memHide->selectAll();
  ui->memHide->copy();
}
