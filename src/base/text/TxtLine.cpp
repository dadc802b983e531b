/*
 * Builds the lines and file names of rejected-rows files. Values are escaped for a quoted field by
 * dropping LF, turning CR into a blank and doubling double quotes, then joined into lines ended by
 * CR LF. AppendTxtLine reserves the line's size in the output once. File-name parts percent-escape
 * path separators, "%" and control bytes, and CutLength cuts them without splitting a UTF-8
 * sequence or an escape.
 */
#include "base/text/TxtLine.h"

#include "platform/rtl/Convert.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::string_view kRejectedRowsSuffix = "_bad.csv";
constexpr std::string_view kRejectedRowsMark = "_bad";

bool NeedsPercentEscape(unsigned char ch) { return ch < 0x20 || ch == 0x7F || ch == '/' || ch == '\\' || ch == '%'; }

bool IsUtf8Continuation(unsigned char ch) { return (ch & 0xC0) == 0x80; }

// The byte length of the longest start of text within limit that ends neither inside a
// UTF-8 sequence nor inside a "%XX" escape.
std::size_t CutLength(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t cut = limit;
  while (cut > 0 && IsUtf8Continuation(static_cast<unsigned char>(text[cut]))) --cut;
  // After backing off continuation bytes, an escape cut right after its "%" or after one hex digit
  // is dropped whole: "ab%2Fxyz" cut at 4 gives "ab".
  if (cut >= 1 && text[cut - 1] == '%')
    cut -= 1;
  else if (cut >= 2 && text[cut - 2] == '%')
    cut -= 2;
  return cut;
}

/// EscapeTxtValue of value appended to out, so that a large value is not copied once more.
void AppendEscapedTxtValue(std::string& out, std::string_view value, char quote) {
  for (char ch : value) {
    if (ch == '\n') continue;
    if (ch == '\r') {
      out += ' ';
      continue;
    }
    // With any other quote character, double quotes pass through unchanged.
    if (ch == '"' && quote == '"') out += '"';
    out += ch;
  }
}

} // namespace

std::string EscapeTxtValue(std::string_view value, char quote) {
  std::string escaped;
  escaped.reserve(value.size());
  AppendEscapedTxtValue(escaped, value, quote);
  return escaped;
}

std::string TxtLine(const std::vector<std::string>& values) {
  const std::vector<std::string_view> views(values.begin(), values.end());
  std::string line;
  AppendTxtLine(views, line);
  return line;
}

void AppendTxtLine(std::span<const std::string_view> values, std::string& out) {
  // The estimate is 2 bytes for CR LF plus, for each value, its length and 3 more for two quotes
  // and a comma.
  std::size_t bytes = out.size() + 2;
  for (std::string_view value : values) bytes += value.size() + 3;
  // Grown to the line's size only when it would not fit; a list of lines still grows geometrically.
  if (bytes > out.capacity()) out.reserve(std::max(bytes, 2 * out.capacity()));
  for (std::size_t c = 0; c < values.size(); ++c) {
    if (c > 0) out += ',';
    out += '"';
    AppendEscapedTxtValue(out, values[c], '"');
    out += '"';
  }
  out += "\r\n";
}

std::string EscapedFileNamePart(std::string_view text, std::size_t maxBytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (NeedsPercentEscape(byte)) {
      name += '%';
      // High nibble first: byte 0x2F ("/") becomes "%2F".
      name += kHex[byte >> 4];
      name += kHex[byte & 0x0F];
    } else {
      name += ch;
    }
  }
  name.resize(CutLength(name, maxBytes));
  return name;
}

std::string RejectedRowsFileName(std::string_view tableName) {
  // Lower-casing comes before escaping. The name part may use 255 minus the 8 bytes of "_bad.csv",
  // so the whole fits in 255 bytes.
  return EscapedFileNamePart(rtl::LowerCase(tableName), kMaxFileNameBytes - kRejectedRowsSuffix.size()) +
         std::string(kRejectedRowsSuffix);
}

std::string NumberedRejectedRowsFileName(std::string_view fileName, int number) {
  // The last "_bad" is the mark, so a table name that itself contains "_bad" keeps it in the stem.
  const std::size_t mark = fileName.rfind(kRejectedRowsMark);
  const std::string_view stem = fileName.substr(0, mark);
  // Without "_bad", the whole name is the stem and nothing follows the number.
  const std::string_view ending = mark == std::string_view::npos ? std::string_view{} : fileName.substr(mark);
  const std::string suffix = "~" + std::to_string(number);
  // For "orders_bad.csv" and number 3, the ending (8 bytes) and "~3" (2 bytes) leave 245 bytes for
  // the stem, giving "orders~3_bad.csv".
  const std::size_t room = kMaxFileNameBytes - std::min(kMaxFileNameBytes, ending.size() + suffix.size());
  return std::string(stem.substr(0, CutLength(stem, room))) + suffix + std::string(ending);
}
