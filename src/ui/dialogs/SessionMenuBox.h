#pragma once

#include <QComboBox>

class QMenu;

/// A drop-down box whose opening shows a menu at the mouse position instead of its own list.
class TSessionMenuBox : public QComboBox {
public:
  explicit TSessionMenuBox(QWidget* parent = nullptr);

  /// Not owned; nothing is shown while it is null.
  QMenu* Menu = nullptr;

  void showPopup() override;
};
