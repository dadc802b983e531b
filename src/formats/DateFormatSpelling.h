#pragma once

#include <functional>
#include <string>
#include <string_view>

// Helpers that the kinds' parsers share to spell generic date formats their own way.

/// For run lengths 12 down to 1, the first run of that many "f" in format becomes
/// spelling(length). Shorter runs are searched after longer ones were replaced, so a spelling
/// that holds an "f" is met again by the shorter passes.
std::string ReplaceFractionRuns(std::string format, const std::function<std::string(int)>& spelling);

/// "TZ" and "Time" are lower-cased so they stay words; then, unless format names a detection
/// setting, every other "T" becomes a T in double quotes (a doubly quoted T is quoted once).
std::string QuoteLiteralT(std::string format);

/// Every pair (from, to) replaced in format in order, all occurrences.
std::string ReplaceEach(std::string format, std::initializer_list<std::pair<std::string_view, std::string_view>> pairs);

/// Every occurrence of from in format, matched ignoring ASCII letter case, replaced by to.
std::string ReplaceIgnoringCase(const std::string& format, std::string_view from, std::string_view to);

/// The spreadsheet format names, in any letter case, spelled as date-time, date and time
/// formats of the "YYYY-MM-DD HH24:MI:SS" kind.
std::string SpellExcelFormatsUpperCase(const std::string& format);

/// "hh24" as "hh" and every "f" as "n": the spelling of Access, DBF and SQL Server.
std::string SpellHourAsHhAndFractionAsN(const std::string& format);
