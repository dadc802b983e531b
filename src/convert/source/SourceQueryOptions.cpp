#include "convert/source/SourceQueryOptions.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

/// Each line break with the mark that stands for it on the session file's one line.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kLineBreakMarks = {{
    {"\r\n", "{<br>}"},
    {"\n", "{<lf>}"},
    {"\r", "{<cr>}"},
}};

/// text with every "from" replaced by its "to", read left to right in one pass, the first
/// matching pair winning; what a replacement writes is never read again.
template <std::size_t From, std::size_t To>
std::string ReplaceMarks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& mark : kLineBreakMarks) {
      const std::string_view from = std::get<From>(mark);
      if (text.substr(i, from.size()) != from) continue;
      result += std::get<To>(mark);
      i += from.size();
      replaced = true;
      break;
    }
    if (!replaced) result += text[i++];
  }
  return result;
}

std::string EncodeLineBreaks(std::string_view text) { return ReplaceMarks<0, 1>(text); }

std::string DecodeLineBreaks(std::string_view text) { return ReplaceMarks<1, 0>(text); }

} // namespace

void TSourceQueryOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  OpenSessionFile(fileName).WriteString(section, "Sql", EncodeLineBreaks(Sql));
}

void TSourceQueryOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  Sql = DecodeLineBreaks(OpenSessionFile(fileName).ReadString(section, "Sql", ""));
}

bool TSourceQueryOptions::IsSame(const TDataConvertModel& other) const {
  return Sql == ModelAs<TSourceQueryOptions>(other).Sql;
}
