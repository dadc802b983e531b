#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Lines of delimited text files: the rejected-rows file and every text that goes into it.

/// The value as a text file holds it between quotes: with quote '"' every double quote is
/// doubled; every CR becomes a blank and every LF is dropped, so that one row stays one line.
std::string EscapeTxtValue(std::string_view value, char quote);
/// The values, each escaped and in double quotes, joined by "," and ended by CR LF.
std::string TxtLine(const std::vector<std::string>& values);
/// TxtLine of values held elsewhere, appended to out: a large value is copied once, into out.
void AppendTxtLine(std::span<const std::string_view> values, std::string& out);

/// The longest file-name component the file systems in use take, in bytes.
constexpr std::size_t kMaxFileNameBytes = 255;

/// text as part of a file name: "/", "\", "%" and control characters written as "%" and two
/// hex digits, so it never names another folder and distinct texts stay distinct; cut to at most
/// maxBytes, never inside a UTF-8 sequence or an escape.
std::string EscapedFileNamePart(std::string_view text, std::size_t maxBytes);

/// The file-name component of a table's rejected-rows file: the table name in lower case with
/// "/", "\", "%" and control characters written as "%" and two hex digits, then "_bad.csv".
/// It never names another folder, distinct names keep distinct files, and an over-long name is
/// cut at a character boundary so that the component fits a file name.
std::string RejectedRowsFileName(std::string_view tableName);
/// fileName (a rejected-rows file name as above, ending "_bad" and an extension) with "~" and
/// number put before "_bad", its table part cut so that the whole still fits a file name.
std::string NumberedRejectedRowsFileName(std::string_view fileName, int number);
