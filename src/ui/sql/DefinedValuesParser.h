#pragma once

#include "platform/dac/SqlLexer.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// The substitutions a SQL text passes before it runs, in this order:
/// - DEFINE lines: a line whose first word is "DEFINE", or whose "--" or "#" comment starts
///   with it, defines its name=value pairs (blanks around "=" allowed, a double-quoted value
///   keeps its blanks). An uncommented DEFINE line runs as an empty line.
/// - "&&name" references to defined names (letters, digits, "_"; a "|" right after a name ends
///   it and goes): replaced by the value in one pass, names ignoring letter case, values not
///   scanned again; a name without a definition stays as written.
/// - macros: "&name" (a letter or "_", then letters, digits, "_") outside literals, quoted names
///   and comments, and not part of "&&". Each name (ignoring letter case) is asked once, in
///   order, and its value spliced in as typed.
class TDefinedValuesParser {
public:
  /// Answers the value of a macro, or nothing when the user cancels.
  using Asker = std::function<std::optional<std::string>(const std::string& name)>;

  /// Works on script (not owned), read as the given engine reads literals and comments.
  TDefinedValuesParser(std::string& script, dac::SqlSyntax syntax);

  /// Collects the defined values and empties the uncommented DEFINE lines of the script.
  void ParseDefines();
  void ReplaceDefinedValues();
  /// The macros of the script, each name once, in order of first appearance.
  std::vector<std::string> Macros() const;
  /// Asks every macro and splices the answers in; false, leaving the script as it was, when
  /// one is cancelled.
  bool ReplaceMacros(const Asker& ask);
  /// Asks the user for the value of a macro in a "Set Value" box.
  static std::optional<std::string> AskValue(const std::string& name);

  /// The defined values as name and value, in order of definition.
  const std::vector<std::pair<std::string, std::string>>& DefinedValues() const { return defined_; }

private:
  void ParseDefineLine(std::string_view rest);
  const std::string* FindDefined(std::string_view name) const;
  /// Each macro's place: the position of its "&" and the length of its name.
  std::vector<std::pair<std::size_t, std::size_t>> MacroPlaces() const;

  std::string& script_;
  dac::SqlSyntax syntax_;
  std::vector<std::pair<std::string, std::string>> defined_;
};
