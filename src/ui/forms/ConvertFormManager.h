#pragma once

#include "ui/forms/MDIFormManager.h"

/// The form manager of the conversion program's main window: it also shows the debug log.
class TConvertFormManager : public TMDIFormManager {
public:
  using TMDIFormManager::TMDIFormManager;

  /// Shows the whole in-memory debug log in the log viewer, modally.
  void ShowLogViewer();
};
