#pragma once

#include <optional>
#include <string>
#include <string_view>

// Cutting helpers for the kinds' value rewrites. Positions are 1-based and inclusive; a cut
// beyond the value gives what exists, never an error.

/// Characters from..to of value.
std::string Mid(std::string_view value, int from, int to);
/// Characters from to the end of value.
std::string MidToEnd(std::string_view value, int from);
/// The number-th piece (1-based) of value between separators; empty when there is none.
std::string Piece(std::string_view value, char separator, int number);
/// The first count occurrences of from in value replaced by to.
std::string ReplaceFirstN(std::string value, std::string_view from, std::string_view to, int count);
/// year "-" month "-" day from the first three pieces of date, read as day, month, year.
std::string DayMonthYearToIso(std::string_view date, char separator);

/// The rewrite of the forms that Access, DBF and SQL Server reshape alike (underscored,
/// colon-separated and compact dates, day-first dotted dates, the dotted month-first
/// date-time), or nothing for any other format.
std::optional<std::string> RewriteSharedDateForm(std::string_view format, const std::string& value);
