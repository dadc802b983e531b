/*
 * Lexes SQLite and MySQL text just far enough to tell string literals, quoted identifiers and
 * comments from the rest. SkipOpaque is the shared step: each public function walks the text, asks
 * it whether such a region starts at the current position, and treats only what lies outside.
 * MaskSql blanks those regions, IsBlankSql skips only the comments, and ParseParams copies them
 * unchanged while turning each :name into "?". FindValuesGroup searches masked text, so keywords,
 * parentheses and "?" inside literals never count. SplitMysqlScript cuts at the current delimiter
 * and lets DELIMITER lines change it.
 */
#include "platform/dac/SqlLexer.h"

#include <cctype>

namespace dac {
namespace {

// Every control byte counts as blank, not just spaces, tabs and newlines.
bool IsSpace(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool IsNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Bytes from 0x80 up count as name characters, so a multibyte UTF-8 name is never cut.
  return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
}

/// End of the quoted text that starts at pos with quote; a doubled quote stays inside, and
/// so does an escaped character where the engine knows backslash escapes.
std::size_t QuotedEnd(std::string_view sql, std::size_t pos, char close, bool backslash) {
  for (std::size_t i = pos + 1; i < sql.size(); ++i) {
    // A backslash skips the next character even when it is the quote, so 'a\'b' ends after b.
    if (backslash && sql[i] == '\\') {
      ++i;
      continue;
    }
    if (sql[i] != close) continue;
    // Bracketed identifiers end at the first ']'; only other quotes can be doubled.
    if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
      ++i;
      continue;
    }
    return i + 1;
  }
  // Unterminated text runs to the end of the input.
  return sql.size();
}

std::size_t LineEnd(std::string_view sql, std::size_t pos) {
  const auto eol = sql.find('\n', pos);
  // The end includes the newline.
  return eol == std::string_view::npos ? sql.size() : eol + 1;
}

/// When a literal, quoted identifier or comment starts at pos: its end. Otherwise pos.
std::size_t SkipOpaque(std::string_view sql, std::size_t pos, SqlSyntax syntax) {
  // True for both MySQL variants, so they share "#" comments and have no [] identifiers.
  const bool mysql = syntax != SqlSyntax::Sqlite;
  const bool backslash = syntax == SqlSyntax::Mysql;
  const char c = sql[pos];
  const char next = pos + 1 < sql.size() ? sql[pos + 1] : '\0';
  switch (c) {
  case '\'':
  case '"':
    return QuotedEnd(sql, pos, c, backslash);
  case '`':
    return QuotedEnd(sql, pos, '`', false);
  case '[':
    return mysql ? pos : QuotedEnd(sql, pos, ']', false);
  case '#':
    return mysql ? LineEnd(sql, pos) : pos;
  case '-':
    if (next != '-') return pos;
    // MySQL needs a blank after "--", so "1--2" is not a comment there; "--" at the very end of
    // the text still is one.
    if (mysql && pos + 2 < sql.size() && !IsSpace(sql[pos + 2])) return pos;
    return LineEnd(sql, pos);
  case '/': {
    if (next != '*') return pos;
    const auto close = sql.find("*/", pos + 2);
    return close == std::string_view::npos ? sql.size() : close + 2;
  }
  default:
    return pos;
  }
}

// word must be lowercase; the match ignores case and needs a non-name character (or the text edge)
// on both sides.
bool WordAt(std::string_view text, std::size_t pos, std::string_view word) {
  if (pos + word.size() > text.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[pos + i])) != word[i]) return false;
  const bool startOk = pos == 0 || !IsNameChar(text[pos - 1]);
  const bool endOk = pos + word.size() == text.size() || !IsNameChar(text[pos + word.size()]);
  return startOk && endOk;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string Trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

} // namespace

std::string MaskSql(std::string_view sql, SqlSyntax syntax) {
  std::string masked(sql);
  for (std::size_t pos = 0; pos < sql.size();) {
    const auto end = SkipOpaque(sql, pos, syntax);
    if (end == pos) {
      ++pos;
      continue;
    }
    // Blanking keeps the length, so offsets in the mask match offsets in the original text.
    for (auto i = pos; i < end; ++i) masked[i] = ' ';
    pos = end;
  }
  return masked;
}

bool IsBlankSql(std::string_view sql, SqlSyntax syntax) {
  for (std::size_t pos = 0; pos < sql.size();) {
    const auto end = SkipOpaque(sql, pos, syntax);
    // An opaque region that does not start with a quote is a comment; a quoted one falls through
    // and makes the text non-blank.
    const bool comment = end != pos && sql[pos] != '\'' && sql[pos] != '"' && sql[pos] != '`' && sql[pos] != '[';
    if (comment) {
      pos = end;
      continue;
    }
    if (!IsSpace(sql[pos])) return false;
    ++pos;
  }
  return true;
}

ParsedSql ParseParams(std::string_view sql, SqlSyntax syntax) {
  ParsedSql parsed;
  parsed.native.reserve(sql.size());
  for (std::size_t pos = 0; pos < sql.size();) {
    const auto end = SkipOpaque(sql, pos, syntax);
    if (end != pos) {
      parsed.native.append(sql.substr(pos, end - pos));
      pos = end;
      continue;
    }
    const bool startsName =
        sql[pos] == ':' && pos + 1 < sql.size() && IsNameChar(sql[pos + 1]) && (pos == 0 || sql[pos - 1] != ':');
    if (!startsName) {
      parsed.native.push_back(sql[pos++]);
      continue;
    }
    std::size_t nameEnd = pos + 1;
    while (nameEnd < sql.size() && IsNameChar(sql[nameEnd])) ++nameEnd;
    const std::string name(sql.substr(pos + 1, nameEnd - pos - 1));
    std::size_t index = 0;
    while (index < parsed.names.size() && !SameName(parsed.names[index], name)) ++index;
    if (index == parsed.names.size()) parsed.names.push_back(name);
    parsed.placeholders.push_back(index);
    parsed.native.push_back('?');
    pos = nameEnd;
  }
  return parsed;
}

std::optional<ValuesGroup> FindValuesGroup(std::string_view native, SqlSyntax syntax) {
  const std::string mask = MaskSql(native, syntax);
  std::size_t pos = 0;
  while (pos < mask.size() && IsSpace(mask[pos])) ++pos;
  // Only a statement whose first word is INSERT qualifies.
  if (!WordAt(mask, pos, "insert")) return std::nullopt;
  std::size_t open = mask.size();
  for (std::size_t at = pos; at < mask.size() && open == mask.size(); ++at) {
    const bool plural = WordAt(mask, at, "values");
    if (!plural && !WordAt(mask, at, "value")) continue;
    // 6 and 5 are the lengths of "values" and "value"; the loop stops at the first one followed by
    // '('.
    std::size_t next = at + (plural ? 6 : 5);
    while (next < mask.size() && IsSpace(mask[next])) ++next;
    if (next < mask.size() && mask[next] == '(') open = next;
  }
  if (open >= mask.size()) return std::nullopt;
  int depth = 0;
  std::size_t close = open;
  // Depth counting finds the parenthesis that closes the opening one, skipping nested calls such
  // as now().
  for (; close < mask.size(); ++close) {
    if (mask[close] == '(') ++depth;
    if (mask[close] == ')' && --depth == 0) break;
  }
  if (close >= mask.size()) return std::nullopt;
  ValuesGroup group{open, close + 1, 0, 0};
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != '?') continue;
    if (i < group.begin)
      ++group.placeholdersBefore;
    else if (i < group.end)
      ++group.placeholdersInside;
    else
      return std::nullopt;
  }
  std::size_t after = group.end;
  while (after < mask.size() && IsSpace(mask[after])) ++after;
  // A comma after the group means a second row follows.
  if (after < mask.size() && mask[after] == ',') return std::nullopt;
  return group;
}

std::vector<std::string> SplitMysqlScript(std::string_view script) {
  return SplitMysqlScript(script, SqlSyntax::Mysql);
}

std::vector<std::string> SplitMysqlScript(std::string_view script, SqlSyntax syntax) {
  std::vector<std::string> statements;
  std::string delimiter = ";";
  std::size_t start = 0;
  auto emit = [&](std::size_t end) {
    auto text = Trim(script.substr(start, end - start));
    if (!IsBlankSql(text, syntax)) statements.push_back(std::move(text));
  };
  for (std::size_t pos = 0; pos < script.size();) {
    const bool atLineStart = pos == 0 || script[pos - 1] == '\n';
    // DELIMITER counts only at the start of a line where everything since the last statement end
    // is blanks or comments.
    if (atLineStart && IsBlankSql(script.substr(start, pos - start), syntax)) {
      std::size_t word = pos;
      while (word < script.size() && (script[word] == ' ' || script[word] == '\t')) ++word;
      if (WordAt(script, word, "delimiter")) {
        const auto eol = LineEnd(script, word);
        // 9 is the length of "delimiter"; an empty value keeps the old delimiter, but the line is
        // dropped either way.
        const auto value = Trim(script.substr(word + 9, eol - word - 9));
        if (!value.empty()) delimiter = value;
        pos = start = eol;
        continue;
      }
    }
    const auto end = SkipOpaque(script, pos, syntax);
    if (end != pos) {
      pos = end;
      continue;
    }
    // The delimiter matches case-sensitively, and only outside literals and comments.
    if (script.compare(pos, delimiter.size(), delimiter) == 0) {
      emit(pos);
      pos = start = pos + delimiter.size();
      continue;
    }
    ++pos;
  }
  // Text after the last delimiter still becomes a statement unless it is blank.
  emit(script.size());
  return statements;
}

} // namespace dac
