/*
 * Shows the in-memory debug log's text in a modal log viewer.
 */
#include "ui/forms/ConvertFormManager.h"

#include "base/log/DebugHelper.h"
#include "ui/forms/LogViewerForm.h"

void TConvertFormManager::ShowLogViewer() {
  TLogViewerForm viewer;
  viewer.SetLog(TDebugHelper::GetText());
  viewer.exec();
}
