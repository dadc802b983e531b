#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>
#include <string>

namespace uitest {

/// Hands the next modal dialog that comes up to act while it is shown; act closes it. Made before
/// the call that shows the dialog, kept alive until that call returns.
class OnModalDialog {
public:
  explicit OnModalDialog(std::function<void(QDialog&)> act);
  bool Seen() const { return seen_; }

private:
  std::function<void(QDialog&)> act_;
  QTimer poll_;
  bool seen_ = false;
};

/// Saves the picture of a widget as the build folder's screenshots/name.
void SaveScreenshot(QWidget& widget, const std::string& name);

} // namespace uitest
