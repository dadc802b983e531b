#pragma once

#include <QLabel>

/// A label that acts as a link: blue and underlined, with the hand cursor, and a click signal.
/// Its text is plain, so file names and addresses show literally.
class TLinkLabel : public QLabel {
  Q_OBJECT

public:
  explicit TLinkLabel(QWidget* parent = nullptr);

signals:
  void clicked();

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};
