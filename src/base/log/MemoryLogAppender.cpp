#include "base/log/MemoryLogAppender.h"

#include "platform/rtl/DateTime.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr std::int32_t kAppendsBetweenTrims = 1000;
constexpr std::string_view kTrimMark = "......";
// ":" stands for the time separator of the default format settings.
constexpr std::string_view kEntryTimeFormat = "yyyy-mm-dd hh:nn:ss:zzz";

/// Adds the lines SetText makes of text.
void AddSplitLines(rtl::StringList& lines, std::string_view text) {
  rtl::StringList split;
  split.SetText(text);
  for (int i = 0; i < split.Count(); ++i) lines.Add(std::move(split[i]));
}

/// The lines of the trim mark followed by the joined text of lines (each line and a line break)
/// from byte cut on, as splitting that text again gives them. A break never spans two joined
/// lines, so each kept line is split alone; one holding no break is moved whole.
rtl::StringList TrimmedLines(rtl::StringList& lines, std::size_t cut) {
  int line = 0;
  std::size_t begin = 0;
  for (; line < lines.Count() && begin + lines[line].size() + 1 <= cut; ++line) begin += lines[line].size() + 1;
  std::string first(kTrimMark);
  if (line < lines.Count()) {
    first += std::string_view(lines[line]).substr(cut - begin);
    first += '\n';
    ++line;
  }
  rtl::StringList trimmed;
  AddSplitLines(trimmed, first);
  for (; line < lines.Count(); ++line) {
    if (lines[line].find_first_of("\r\n") == std::string::npos)
      trimmed.Add(std::move(lines[line]));
    else
      AddSplitLines(trimmed, lines[line] + "\n");
  }
  return trimmed;
}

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
  // The joined text's length, counted without joining it: the trim moves lines, it copies none.
  std::size_t length = 0;
  for (const std::string& line : FLines) length += line.size() + 1;
  if (length <= static_cast<std::size_t>(FMaxLength)) return;
  const std::size_t keep =
      static_cast<std::size_t>(std::max<std::int32_t>(FMaxLength - static_cast<std::int32_t>(kTrimMark.size()), 0));
  FLines = TrimmedLines(FLines, length - keep);
}
