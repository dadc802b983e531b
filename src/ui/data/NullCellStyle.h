#pragma once

#include <QBrush>
#include <QFont>

/// How the data views draw a NULL value, apart from any text (the text "NULL" included): grey
/// and in italics.
QBrush NullCellBrush();
QFont NullCellFont(QFont font);
