#include "ModalDialog.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>

namespace uitest {

namespace {
constexpr int kPollMs = 10;
} // namespace

OnModalDialog::OnModalDialog(std::function<void(QDialog&)> act) : act_(std::move(act)) {
  QObject::connect(&poll_, &QTimer::timeout, [this] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || seen_) return;
    seen_ = true;
    poll_.stop();
    act_(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  poll_.start(kPollMs);
}

void SaveScreenshot(QWidget& widget, const std::string& name) {
  std::filesystem::create_directories(LITHOMERE_SCREENSHOT_DIR);
  const std::string path = std::string(LITHOMERE_SCREENSHOT_DIR) + "/" + name;
  EXPECT_TRUE(widget.grab().save(QString::fromStdString(path))) << path;
}

} // namespace uitest
