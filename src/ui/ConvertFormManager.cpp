/*
 * Shows the collected debug text in a modal log viewer window.
 */
#include "ui/ConvertFormManager.h"

#include "base/DebugHelper.h"
#include "ui/LogViewerForm.h"

void TConvertFormManager::ShowLogViewer() {
  TLogViewerForm viewer;
  viewer.SetLog(TDebugHelper::GetText());
  viewer.exec();
}
