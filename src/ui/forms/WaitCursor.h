#pragma once

#include <QWidget>

/// The hourglass over a widget while it lives, however the work under it ends.
class TWaitCursor {
public:
  explicit TWaitCursor(QWidget& widget) : FWidget(widget) { FWidget.setCursor(Qt::WaitCursor); }
  ~TWaitCursor() { FWidget.unsetCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
  QWidget& FWidget;
};
