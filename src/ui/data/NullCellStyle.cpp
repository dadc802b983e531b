/*
 * Grey brush and an italic copy of a given font, used to draw NULL cells.
 */
#include "ui/data/NullCellStyle.h"

QBrush NullCellBrush() { return QBrush(Qt::gray); }

QFont NullCellFont(QFont font) {
  font.setItalic(true);
  return font;
}
