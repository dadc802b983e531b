/*
 * Fills the about dialog once, at construction, from build constants and settings: the product
 * name with the platform, the application icon or a standard one, the version in four parts, a
 * notice with the current year, and the help address as a link. Clicking the link opens the
 * address shown in the label.
 */
#include "ui/dialogs/AboutBoxDialog.h"

#include "base/AppVersion.h"
#include "base/log/Clock.h"
#include "base/log/LogUtils.h"
#include "platform/rtl/DateTime.h"
#include "ui/forms/WebAddress.h"
#include "ui/published/PublishedClock.h"
#include "ui_AboutBoxDialog.h"

#include <QApplication>
#include <QStyle>

namespace {
constexpr int kIconSize = 48;
} // namespace

TAboutBoxDialog::TAboutBoxDialog(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TAboutBoxDialog>()) {
  ui->setupUi(this);
  ui->ProductName->setText(QString::fromStdString(std::string(kProductName) + " (" + GetOSName() + ")"));
  // Falls back to a standard computer icon when the application has no window icon set.
  const QIcon icon =
      QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : QApplication::windowIcon();
  ui->ProgramIcon->setPixmap(icon.pixmap(kIconSize, kIconSize));
  // Each arg fills the lowest-numbered placeholder left in the label's designed text, so the parts
  // go in major, minor, release, build order.
  ui->VersionLabel->setText(ui->VersionLabel->text()
                                .arg(QString::fromUtf8(kVersionMajor.data(), kVersionMajor.size()))
                                .arg(QString::fromUtf8(kVersionMinor.data(), kVersionMinor.size()))
                                .arg(QString::fromUtf8(kVersionRelease.data(), kVersionRelease.size()))
                                .arg(QString::fromUtf8(kVersionBuild.data(), kVersionBuild.size())));
  ui->lblNotice->setText(QString::fromStdString("Copyright (C) " + rtl::FormatDateTime("yyyy", PublishedClock().Now()) +
                                                " The Lithomere developers"));
  const std::string homePage = GetHelpAddress();
  ui->HyperLink->setText(QString::fromStdString(homePage));
  // An empty help address hides both the caption and the link.
  ui->HyperType->setVisible(!homePage.empty());
  ui->HyperLink->setVisible(!homePage.empty());
  connect(ui->HyperLink, &TLinkLabel::clicked, this, [this] { HyperLinkClick(); });
  connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TAboutBoxDialog::~TAboutBoxDialog() = default;

void TAboutBoxDialog::HyperLinkClick() { OpenWebAddress(ui->HyperLink->text().toStdString()); }
