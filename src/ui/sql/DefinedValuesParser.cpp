/*
 * Rewrites a SQL script in place in three passes, which the caller runs in order. ParseDefines
 * fills defined_ from DEFINE lines, ReplaceDefinedValues substitutes "&&name" references from
 * defined_, and ReplaceMacros asks for each "&name" and splices the answers in. Literal and
 * comment positions come from dac::MaskSql, whose output is indexed at the script's own offsets,
 * so the code relies on the mask keeping the script's length. Pairs are split with GetParamToken,
 * so a quoted value keeps its blanks.
 */
#include "ui/sql/DefinedValuesParser.h"

#include "platform/rtl/Convert.h"
#include "ui/forms/Prompter.h"
#include "ui/sql/ParamTokens.h"

#include <algorithm>

namespace {

constexpr std::string_view kDefine = "DEFINE";

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9'); }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipSpaces(std::string_view text, std::size_t position) {
  while (position < text.size() && IsSpace(text[position])) ++position;
  return position;
}

std::size_t NameEnd(std::string_view text, std::size_t position) {
  while (position < text.size() && IsNameChar(text[position])) ++position;
  return position;
}

/// Whether "DEFINE" stands at position as a whole word.
bool IsDefineWord(std::string_view line, std::size_t position) {
  if (line.substr(position, kDefine.size()) != kDefine) return false;
  const std::size_t after = position + kDefine.size();
  // Any byte up to 32 or the end of the line ends the word: "DEFINEX" is no define, but
  // "DEFINE\tA=1" is.
  return after == line.size() || static_cast<unsigned char>(line[after]) <= 32;
}

/// The pairs of a DEFINE line with the blanks around each "=" outside double quotes taken out.
std::string JoinEquals(std::string_view rest) {
  std::string joined;
  bool quoted = false;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    // The quote character itself is kept, so that GetParamToken can still group the quoted value;
    // an "=" inside quotes stays as written.
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '=') {
      while (!joined.empty() && IsSpace(joined.back())) joined.pop_back();
      joined += '=';
      // Jumps past the blanks after "=", minus one because the loop's ++i follows; "a  =  1"
      // becomes "a=1".
      i = SkipSpaces(rest, i + 1) - 1;
      continue;
    }
    joined += c;
  }
  return joined;
}

} // namespace

TDefinedValuesParser::TDefinedValuesParser(std::string& script, dac::SqlSyntax syntax)
    : script_(script), syntax_(syntax) {}

void TDefinedValuesParser::ParseDefines() {
  defined_.clear();
  // This skips the masking and the rebuild when the exact upper-case word never appears; defined_
  // is still cleared, so values from an earlier parse do not carry over.
  if (script_.find(kDefine) == std::string::npos) return;
  const std::string masked = dac::MaskSql(script_, syntax_);
  std::string result;
  result.reserve(script_.size());
  std::size_t lineStart = 0;
  while (lineStart < script_.size()) {
    std::size_t lineEnd = script_.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = script_.size();
    std::size_t contentEnd = lineEnd;
    // A trailing "\r" stays out of the line but is copied back with the line end below, so CRLF
    // scripts keep their ends.
    if (contentEnd > lineStart && script_[contentEnd - 1] == '\r') --contentEnd;
    const std::string_view line(script_.data() + lineStart, contentEnd - lineStart);
    const std::size_t first = SkipSpaces(line, 0);
    bool blankLine = false;
    // The word must also survive masking at the same offset, so a DEFINE that sits inside a
    // multi-line literal or comment stays ordinary text.
    if (IsDefineWord(line, first) && masked.compare(lineStart + first, kDefine.size(), kDefine) == 0) {
      ParseDefineLine(line.substr(first + kDefine.size()));
      // Only the line's text is dropped and its line end is kept, so the lines after it keep their
      // numbers.
      blankLine = true;
    } else {
      // The marker length is 2 for "--", 1 for "#" and 0 otherwise, whatever the syntax.
      const std::size_t marker = line.substr(first, 2) == "--" ? 2 : line.substr(first, 1) == "#" ? 1 : 0;
      const std::size_t word = SkipSpaces(line, first + marker);
      if (marker > 0 && IsDefineWord(line, word)) {
        // The marker starts a comment only when it stands in code, not inside a literal or comment:
        // written as code characters it then survives the masking.
        std::string probe = script_;
        // Each such line masks a full copy of the script; the replacement keeps the length, so the
        // offset still points at the marker.
        probe.replace(lineStart + first, marker, marker, 'x');
        if (dac::MaskSql(probe, syntax_)[lineStart + first] == 'x') ParseDefineLine(line.substr(word + kDefine.size()));
      }
    }
    if (!blankLine) result.append(line);
    // Adds the "\r" if there is one, and the "\n" unless this was a last line without one.
    result.append(script_, contentEnd, lineEnd - contentEnd + (lineEnd < script_.size() ? 1 : 0));
    lineStart = lineEnd + 1;
  }
  script_ = std::move(result);
}

void TDefinedValuesParser::ParseDefineLine(std::string_view rest) {
  const std::string joined = JoinEquals(rest);
  std::string token;
  std::size_t position = 0;
  while (position < joined.size()) {
    position = GetParamToken(joined, position, token);
    const std::size_t equals = token.find('=');
    // Tokens without "=" or with an empty name are skipped. A repeated name, compared ignoring
    // case, overwrites the value but keeps its first place.
    if (equals == std::string::npos || equals == 0) continue;
    std::string name = token.substr(0, equals);
    std::string value = token.substr(equals + 1);
    const auto known = std::find_if(defined_.begin(), defined_.end(),
                                    [&](const auto& pair) { return rtl::SameText(pair.first, name); });
    if (known != defined_.end()) {
      known->second = std::move(value);
    } else {
      defined_.emplace_back(std::move(name), std::move(value));
    }
  }
}

const std::string* TDefinedValuesParser::FindDefined(std::string_view name) const {
  for (const auto& [definedName, value] : defined_) {
    if (rtl::SameText(definedName, name)) return &value;
  }
  return nullptr;
}

void TDefinedValuesParser::ReplaceDefinedValues() {
  if (defined_.empty()) return;
  std::string result;
  result.reserve(script_.size());
  std::size_t done = 0;
  // With a=5, "x=&&a|0" becomes "x=50". Scanning resumes after the inserted text, so a value is
  // never rescanned, and this pass does not mask, so references inside literals are replaced too.
  for (std::size_t at = script_.find("&&"); at != std::string::npos; at = script_.find("&&", at)) {
    const std::size_t end = NameEnd(script_, at + 2);
    const std::string* value = FindDefined(std::string_view(script_).substr(at + 2, end - at - 2));
    // A bare "&&" or an undefined name is kept as written, and the search continues after the
    // name.
    if (end == at + 2 || value == nullptr) {
      at = end;
      continue;
    }
    result.append(script_, done, at - done);
    result.append(*value);
    // A "|" right after the name is consumed along with it.
    done = end < script_.size() && script_[end] == '|' ? end + 1 : end;
    at = done;
  }
  result.append(script_, done);
  script_ = std::move(result);
}

std::vector<std::pair<std::size_t, std::size_t>> TDefinedValuesParser::MacroPlaces() const {
  std::vector<std::pair<std::size_t, std::size_t>> places;
  // This skips the masking when the script has no "&" at all.
  if (script_.find('&') == std::string::npos) return places;
  const std::string masked = dac::MaskSql(script_, syntax_);
  for (std::size_t at = masked.find('&'); at != std::string::npos; at = masked.find('&', at)) {
    // Both characters of "&&" are skipped; they belong to the defined-value pass.
    if (at + 1 < masked.size() && masked[at + 1] == '&') {
      at += 2;
      continue;
    }
    const std::size_t end = NameEnd(masked, at + 1);
    // A name must start with a letter or "_", so "&1" and a lone "&" are no macros. The place
    // stores the "&" offset and the name length without it.
    if (end > at + 1 && IsLetter(masked[at + 1])) places.emplace_back(at, end - at - 1);
    at = end > at + 1 ? end : at + 1;
  }
  return places;
}

std::vector<std::string> TDefinedValuesParser::Macros() const {
  std::vector<std::string> names;
  for (const auto& [at, length] : MacroPlaces()) {
    std::string name = script_.substr(at + 1, length);
    if (std::none_of(names.begin(), names.end(), [&](const std::string& known) { return rtl::SameText(known, name); }))
      names.push_back(std::move(name));
  }
  return names;
}

bool TDefinedValuesParser::ReplaceMacros(const Asker& ask) {
  const auto places = MacroPlaces();
  // With no macros nothing is asked, and the script stays as it is.
  if (places.empty()) return true;
  std::vector<std::pair<std::string, std::string>> values;
  for (const std::string& name : Macros()) {
    std::optional<std::string> value = ask(name);
    // A cancel returns before script_ is touched, so any earlier answers are discarded.
    if (!value) return false;
    values.emplace_back(name, std::move(*value));
  }
  std::string result;
  std::size_t done = 0;
  for (const auto& [at, length] : places) {
    const std::string_view name = std::string_view(script_).substr(at + 1, length);
    // The lookup always succeeds, because Macros takes its names from these same places and each
    // was asked.
    const auto value =
        std::find_if(values.begin(), values.end(), [&](const auto& pair) { return rtl::SameText(pair.first, name); });
    result.append(script_, done, at - done);
    result.append(value->second);
    // Skips the "&" and the name, so the spliced value is not read again.
    done = at + 1 + length;
  }
  result.append(script_, done);
  script_ = std::move(result);
  return true;
}

std::optional<std::string> TDefinedValuesParser::AskValue(const std::string& name) {
  return GetPrompter().InputQuery("Set Value", "Enter value for \"" + name + "\"");
}
