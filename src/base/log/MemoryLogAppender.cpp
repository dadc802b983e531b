#include "base/log/MemoryLogAppender.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"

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

/// The entry that the text's lines make, split at CR LF, LF or CR as a line list splits them
/// and joined again with LF.
std::string SplitAtBreaks(std::string_view text) {
  rtl::StringList lines;
  lines.SetText(std::string(text) + "\n");
  std::string joined = lines.Text();
  joined.pop_back();
  return joined;
}

} // namespace

void TMemoryLogAppender::Append(const std::string& line) {
  std::string entry = rtl::FormatDateTime(kEntryTimeFormat, FClock.Now()) + "\t" + line;
  if (HoldsBreak(entry)) FUnsplit.push_back(FDropped + FLines.size());
  FLength += entry.size() + 1;
  FLines.push_back(std::move(entry));
  TrimToMaxLength();
}

std::string TMemoryLogAppender::GetText() const {
  std::string text;
  text.reserve(FLength);
  for (const std::string& line : FLines) {
    text += line;
    text += '\n';
  }
  return text;
}

void TMemoryLogAppender::Clear() {
  FDropped += FLines.size();
  FLines.clear();
  FLength = 0;
  FUnsplit.clear();
}

void TMemoryLogAppender::TrimToMaxLength() {
  if (FMaxLength == 0) return;
  if (FAppendCount < kAppendsBetweenTrims) {
    ++FAppendCount;
    return;
  }
  FAppendCount = 0;
  if (FLength <= static_cast<std::size_t>(FMaxLength)) return;
  const std::size_t keep =
      static_cast<std::size_t>(std::max<std::int32_t>(FMaxLength - static_cast<std::int32_t>(kTrimMark.size()), 0));
  TrimFront(FLength - keep);
}

void TMemoryLogAppender::PopFront() {
  FLength -= FLines.front().size() + 1;
  FLines.pop_front();
  ++FDropped;
}

void TMemoryLogAppender::TrimFront(std::size_t cut) {
  // The trim mark followed by the joined text from byte cut on, as splitting that text again
  // gives its lines. A break never spans two joined lines, so the first kept entry and each one
  // known to hold a break are split alone; the others are neither moved nor searched.
  std::size_t begin = 0;
  while (!FLines.empty() && begin + FLines.front().size() + 1 <= cut) {
    begin += FLines.front().size() + 1;
    PopFront();
  }
  std::string first(kTrimMark);
  if (!FLines.empty()) {
    first += std::string_view(FLines.front()).substr(cut - begin);
    PopFront();
  }
  FLines.push_front(SplitAtBreaks(first));
  --FDropped;
  FLength += FLines.front().size() + 1;
  for (const std::uint64_t position : FUnsplit) {
    if (position <= FDropped) continue;
    std::string& entry = FLines[static_cast<std::size_t>(position - FDropped)];
    FLength -= entry.size();
    entry = SplitAtBreaks(entry);
    FLength += entry.size();
  }
  FUnsplit.clear();
}
