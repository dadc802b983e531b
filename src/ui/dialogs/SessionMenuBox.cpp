/*
 * Replaces the combo box's own list with a caller-supplied menu at the cursor.
 */
#include "ui/dialogs/SessionMenuBox.h"

#include <QCursor>
#include <QMenu>

TSessionMenuBox::TSessionMenuBox(QWidget* parent) : QComboBox(parent) {}

void TSessionMenuBox::showPopup() {
  if (Menu) Menu->popup(QCursor::pos());
}
