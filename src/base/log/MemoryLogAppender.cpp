#include "base/log/MemoryLogAppender.h"

#include "platform/rtl/DateTime.h"

#include <algorithm>

namespace {

constexpr std::int32_t kAppendsBetweenTrims = 1000;
constexpr std::string_view kTrimMark = "......";
// ":" stands for the time separator of the default format settings.
constexpr std::string_view kEntryTimeFormat = "yyyy-mm-dd hh:nn:ss:zzz";

} // namespace

void TMemoryLogAppender::Append(const std::string& line) {
  FLines.Add(rtl::FormatDateTime(kEntryTimeFormat, FClock.Now()) + "\t" + line);
  TrimToMaxLength();
}

std::string TMemoryLogAppender::GetText() const { return FLines.Text(); }

void TMemoryLogAppender::Clear() { FLines.Clear(); }

void TMemoryLogAppender::TrimToMaxLength() {
  if (FMaxLength == 0) return;
  if (FAppendCount < kAppendsBetweenTrims) {
    ++FAppendCount;
    return;
  }
  FAppendCount = 0;
  const std::string text = GetText();
  if (text.size() <= static_cast<std::size_t>(FMaxLength)) return;
  const std::size_t keep =
      static_cast<std::size_t>(std::max<std::int32_t>(FMaxLength - static_cast<std::int32_t>(kTrimMark.size()), 0));
  FLines.SetText(std::string(kTrimMark) + text.substr(text.size() - keep));
}
