/*
 * Small form helpers: finding a child by name or raising, giving focus only where it can be taken,
 * and sizing a combo box's drop-down to its items.
 */
#include "ui/forms/FormFunctions.h"

#include "platform/rtl/Exception.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QWidget>

QObject& FindComponentOrRaise(const QWidget& form, const std::string& name) {
  const QString wanted = QString::fromStdString(name);
  // findChildren searches every descendant, not just direct children, and the first
  // case-insensitive match in its order is returned.
  for (QObject* child : form.findChildren<QObject*>()) {
    if (child->objectName().compare(wanted, Qt::CaseInsensitive) == 0) return *child;
  }
  // RaiseComponentNotFound always throws, so control never falls off the end here.
  RaiseComponentNotFound(form, name);
}

void RaiseComponentNotFound(const QWidget& form, const std::string& name) {
  throw rtl::EInternalError("Can not find '" + name + "' in '" + form.objectName().toStdString() + "'");
}

void FocusIfPossible(QWidget* control) {
  if (control && control->isEnabled() && control->isVisible() && control->focusPolicy() != Qt::NoFocus)
    control->setFocus();
}

void FitDropDownWidth(QComboBox& comboBox) {
  const QFontMetrics metrics = comboBox.view()->fontMetrics();
  int widest = 0;
  for (int i = 0; i < comboBox.count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(comboBox.itemText(i)));
  // The width comes only from the item texts and the font, so the list is always as wide as its
  // widest current item.
  comboBox.view()->setMinimumWidth(widest + metrics.horizontalAdvance(QStringLiteral("ok")));
}
