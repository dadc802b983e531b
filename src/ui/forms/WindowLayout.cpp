/*
 * Keeps window and splitter state as hex text in an INI file inside the per-user config folder.
 * Each read or write opens the file afresh, and a failed write is logged instead of raised.
 * ShowSplitterHandle widens the splitter's handle and gives it the palette's mid colour.
 */
#include "ui/forms/WindowLayout.h"

#include "base/log/Log.h"
#include "base/log/LogUtils.h"
#include "base/log/Logger.h"
#include "platform/rtl/IniFile.h"

#include <QSplitter>

#include <exception>

namespace {

constexpr const char* kLayoutFileName = "layout.ini";
/// Wide enough to grab with the mouse.
constexpr int kHandleWidth = 6;

} // namespace

std::string GetWindowLayoutFileName() { return GetAppConfigFolder() + kLayoutFileName; }

QByteArray ReadWindowLayout(std::string_view section, std::string_view key) {
  const std::string text = rtl::IniFile(GetWindowLayoutFileName()).ReadString(section, key, "");
  // fromHex skips characters that are not hex digits, so a missing key's empty default comes back
  // as an empty array.
  return QByteArray::fromHex(QByteArray::fromStdString(text));
}

void WriteWindowLayout(std::string_view section, std::string_view key, const QByteArray& state) {
  try {
    rtl::IniFile(GetWindowLayoutFileName()).WriteString(section, key, state.toHex().toStdString());
  } catch (const std::exception& e) {
    // Only std::exception is caught; the message is logged so the closing window carries on.
    TLog::GetDefaultLogger().Error(std::string("Cannot keep the window layout: ") + e.what());
  }
}

void ShowSplitterHandle(QSplitter& splitter) {
  splitter.setHandleWidth(kHandleWidth);
  splitter.setStyleSheet(QStringLiteral("QSplitter::handle { background: palette(mid); }"));
}
