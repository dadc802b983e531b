#include "ui/dialogs/WindowErrorHooks.h"

#include "base/log/ExceptionStat.h"
#include "base/log/Log.h"
#include "base/log/LogUtils.h"
#include "platform/rtl/Exception.h"
#include "ui/dialogs/ExceptionReportDlg.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/Prompter.h"

#include <regex>

namespace {

/// A run's logged errors under its title, in a plain error box.
void ShowRunErrors(const std::string& title) {
  GetPrompter().ShowMessage(TMessageKind::Error, title + "\r\n\r\n" + LoggedRunErrors());
}

} // namespace

bool IsExpectedError(const std::exception& error) {
  return dynamic_cast<const rtl::EDatabaseError*>(&error) || dynamic_cast<const rtl::EIOError*>(&error);
}

void HandleWindowError(const std::exception& error) {
  try {
    TLog::GetDefaultLogger().Error(error.what());
  } catch (const std::exception&) {
    // A log that cannot take the line must not hide the error being shown.
  }
  if (IsExpectedError(error))
    GetPrompter().ShowMessage(TMessageKind::Error, error.what());
  else
    ShowExceptionReport(error.what());
  // Shown once: the next run does not offer it again.
  TExceptionStat::Clear();
}

std::string LoggedRunErrors() {
  static const std::regex marks(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\t\[(error|fatal)\]\t)",
                                std::regex::ECMAScript | std::regex::multiline);
  std::string text = std::regex_replace(TExceptionStat::GetText(), marks, "");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

TWindowErrorHooks::TWindowErrorHooks(std::function<std::string()> systemInfo) {
  SetExceptionHandler(&HandleWindowError);
  TExceptionStat::SetReportHandler(&ShowRunErrors);
  if (systemInfo) SetExceptionReportSystemInfo(std::move(systemInfo));
}

TWindowErrorHooks::~TWindowErrorHooks() {
  SetExceptionReportSystemInfo([] { return GetOSName(); });
  TExceptionStat::SetReportHandler({});
  SetExceptionHandler({});
}
