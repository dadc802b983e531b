#pragma once

#include <string>

class QComboBox;
class QObject;
class QWidget;

/// The form's child of that name (ignoring case). Raises "Can not find '<name>' in '<form's
/// name>'" when there is none, or when it is not a T.
QObject& FindComponentOrRaise(const QWidget& form, const std::string& name);

template <typename T>
T& FindComponentOrRaise(const QWidget& form, const std::string& name);

/// Gives the focus to control when it can take it (enabled, visible, accepting focus).
void FocusIfPossible(QWidget* control);

/// Makes the combo box's drop-down list wide enough for its widest item, with the width of "ok"
/// as margin; the same width on every opening.
void FitDropDownWidth(QComboBox& comboBox);

// Implementation of the template.
[[noreturn]] void RaiseComponentNotFound(const QWidget& form, const std::string& name);

template <typename T>
T& FindComponentOrRaise(const QWidget& form, const std::string& name) {
  T* component = qobject_cast<T*>(&FindComponentOrRaise(form, name));
  if (!component) RaiseComponentNotFound(form, name);
  return *component;
}
