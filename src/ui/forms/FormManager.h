#pragma once

/// The main window's keeper of child windows, whatever shows them.
class TFormManager {
public:
  virtual ~TFormManager() = default;

  virtual void SetActiveIndex(int index) = 0;
  virtual int GetFormCount() const = 0;
  /// Closes every child window, last first; false when one refused (the others stay too).
  virtual bool CloseAllForms() = 0;
};
