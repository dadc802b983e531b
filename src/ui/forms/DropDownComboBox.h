#pragma once

#include <QComboBox>

#include <functional>

/// A combo box that tells before its list drops down, so that the list can be filled or widened
/// first.
class TDropDownComboBox : public QComboBox {
  Q_OBJECT

public:
  explicit TDropDownComboBox(QWidget* parent = nullptr);

  /// Runs before the list is shown; must not raise.
  std::function<void()> OnDropDown;

  void showPopup() override;
};
