/*
 * Calls OnDropDown, when it is set, just before the list opens.
 */
#include "ui/forms/DropDownComboBox.h"

TDropDownComboBox::TDropDownComboBox(QWidget* parent) : QComboBox(parent) {}

void TDropDownComboBox::showPopup() {
  if (OnDropDown) OnDropDown();
  QComboBox::showPopup();
}
