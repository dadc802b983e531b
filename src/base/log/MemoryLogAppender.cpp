#include "base/log/MemoryLogAppender.h"

#include "platform/rtl/DateTime.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kAppendsBetweenTrims = 1000;
constexpr std::string_view kTrimMark = "......";
// ":" stands for the time separator of the default format settings.
constexpr std::string_view kEntryTimeFormat = "yyyy-mm-dd hh:nn:ss:zzz";

bool HoldsBreak(std::string_view line) {
  return line.find('\n') != std::string_view::npos || line.find('\r') != std::string_view::npos;
}

} // namespace

void TMemoryLogAppender::Append(const std::string& line) {
  std::string entry = rtl::FormatDateTime(kEntryTimeFormat, FClock.Now()) + "\t" + line;
  FHoldsBreak.push_back(HoldsBreak(entry));
  FLines.Add(std::move(entry));
  TrimToMaxLength();
}

std::string TMemoryLogAppender::GetText() const { return FLines.Text(); }

void TMemoryLogAppender::Clear() {
  FLines.Clear();
  FHoldsBreak.clear();
}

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
  TrimFront(length - keep);
}

void TMemoryLogAppender::TrimFront(std::size_t cut) {
  // The trim mark followed by the joined text from byte cut on, as splitting that text again
  // gives its lines. A break never spans two joined lines, so each kept line is split alone, and
  // only an entry known to hold a break is split at all: the kept text is not searched again.
  int line = 0;
  std::size_t begin = 0;
  for (; line < FLines.Count() && begin + FLines[line].size() + 1 <= cut; ++line) begin += FLines[line].size() + 1;
  std::string first(kTrimMark);
  if (line < FLines.Count()) {
    first += std::string_view(FLines[line]).substr(cut - begin);
    first += '\n';
    ++line;
  }
  rtl::StringList lines;
  lines.Reserve(FLines.Count() - line + 1);
  const auto addSplit = [&lines](std::string_view text) {
    rtl::StringList split;
    split.SetText(text);
    for (int i = 0; i < split.Count(); ++i) lines.Add(std::move(split[i]));
  };
  addSplit(first);
  for (; line < FLines.Count(); ++line) {
    if (FHoldsBreak[static_cast<std::size_t>(line)])
      addSplit(FLines[line] + "\n");
    else
      lines.Add(std::move(FLines[line]));
  }
  FLines = std::move(lines);
  FHoldsBreak.assign(static_cast<std::size_t>(FLines.Count()), false);
}
