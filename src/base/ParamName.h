#pragma once

#include <string>
#include <string_view>

/// The SQL parameter name of a column: line breaks removed, cut before the first "/", every
/// character that is not an ASCII letter, digit or "_" made "_", then "p_" + at most 26 of
/// those characters + "_0". The result is always a valid placeholder of at most 30 characters;
/// names of one statement are made unique with MakeUniqueName.
std::string MakeParamName(std::string_view columnName);
