#pragma once

#include <initializer_list>
#include <string>

/// Names that break any statement they are pasted into (quotes, brackets, backquotes, blanks
/// and letters beyond ASCII), shared by the dictionary tests of both engines.
namespace dictionarynames {

inline const std::string kCustomers = "Kunde's [Größe] `Ä`";
inline const std::string kPairs = "Paar 'ü' [k]";
inline const std::string kView = "Sicht 'ö' [v] `x`";
inline const std::string kName = "Name 'x'";
inline const std::string kSize = "Größe [cm]";
inline const std::string kComposite = "ix `Preis` [" + kSize + "]";
inline const std::string kUnique = "ux " + kName;

/// The text of a string list holding lines.
inline std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

} // namespace dictionarynames
