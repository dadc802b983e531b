#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dac {

/// The lexical rules of one engine that matter for finding parameters and statement ends.
enum class SqlSyntax {
  Sqlite, ///< '' and "" doubled, `` and [] identifiers, "--" and /* */ comments
  Mysql,  ///< as above plus backslash escapes in quotes and "#" comments, no [] identifiers
  /// MySQL under sql_mode NO_BACKSLASH_ESCAPES: a backslash in quotes is an ordinary character.
  MysqlNoBackslashEscapes,
};

/// A statement with its `:name` parameters replaced by positional "?" placeholders.
struct ParsedSql {
  std::string native;
  std::vector<std::string> names;        ///< distinct names (ignoring letter case) in order of first appearance
  std::vector<std::size_t> placeholders; ///< for each "?" in order: index into names
};

/// Where the one row of values of "INSERT ... VALUES (...)" lies in a native statement.
struct ValuesGroup {
  std::size_t begin = 0; ///< the opening parenthesis
  std::size_t end = 0;   ///< one past the closing parenthesis
  std::size_t placeholdersBefore = 0;
  std::size_t placeholdersInside = 0;
};

/// Finds and strips the parameters of a statement. A ":" inside a string literal, a quoted
/// identifier or a comment starts no parameter, nor does "::" (a cast) or ":=" (assignment).
ParsedSql ParseParams(std::string_view sql, SqlSyntax syntax);

/// The text with every literal, quoted identifier and comment blanked out (same length),
/// so that keywords and parentheses can be searched in what is left.
std::string MaskSql(std::string_view sql, SqlSyntax syntax);

/// The values group of a single-row INSERT whose placeholders all lie inside it; nothing for
/// any other statement (INSERT ... SELECT, several rows, parameters after the group).
std::optional<ValuesGroup> FindValuesGroup(std::string_view native, SqlSyntax syntax);

/// Splits a MySQL script into statements at ";" (or the delimiter a DELIMITER line sets)
/// outside quotes, backquotes and comments. Statements come back trimmed; pieces that hold
/// only blanks and comments are dropped.
std::vector<std::string> SplitMysqlScript(std::string_view script);
/// The same under the given MySQL syntax (with or without backslash escapes).
std::vector<std::string> SplitMysqlScript(std::string_view script, SqlSyntax syntax);

/// Whether a statement holds nothing but blanks and comments.
bool IsBlankSql(std::string_view sql, SqlSyntax syntax);

} // namespace dac
