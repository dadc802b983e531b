#pragma once

#include "platform/rtl/StringList.h"

#include <cstdint>
#include <string>
#include <string_view>

// Free, stateless text routines. Texts are UTF-8 bytes; every search is case-sensitive and
// compares bytes. The routines that cut or pad to a number of characters (PadLeft, TakeRight,
// DropRight, AbbreviateText) count code points and never split a multi-byte sequence.

/// Fills list with the pieces of text between delimiters. The text is trimmed of characters
/// below 33 first; the pieces are not. The list is never left empty: "" gives one empty piece.
void SplitString(std::string_view text, char delimiter, rtl::StringList& list);

/// Removes the quoting of text: a leading quote starts a quoted part (doubled quotes inside
/// become one, text after the closing quote is dropped), then one stray quote at either end goes.
std::string UnquoteString(std::string_view text, char quote);

/// Non-overlapping occurrences of partToCount in textToSearch; 0 for an empty part.
/// Note the order: the part comes first here, but second in ContainsString.
int CountSubString(std::string_view partToCount, std::string_view textToSearch);
/// True when partToFind occurs in textToSearch; false for an empty part.
bool ContainsString(std::string_view textToSearch, std::string_view partToFind);

/// The text after the first marker; empty when the marker is missing or empty.
std::string TextAfter(std::string_view text, std::string_view marker);
/// The text before the first marker; empty (not the whole text) when the marker is missing or empty.
std::string TextBefore(std::string_view text, std::string_view marker);
/// The text between the first startMarker and the first stopMarker after it; empty when either is missing.
std::string TextBetween(std::string_view text, std::string_view startMarker, std::string_view stopMarker);

/// fill repeated before text up to width characters; a text that long or longer is never cut.
std::string PadLeft(std::string_view text, int width, char fill);
/// Every CR and every LF becomes one blank (so CR LF becomes two).
std::string ReplaceLineBreaks(std::string_view text);
/// The last count characters; the whole text when count reaches its length, "" when count <= 0.
std::string TakeRight(std::string_view text, int count);
/// text without its last count characters; "" when count reaches its length, all when count <= 0.
std::string DropRight(std::string_view text, int count);
/// text without one trailing ch, when it ends with ch.
std::string RemoveTrailingChar(std::string_view text, char ch);

/// text unchanged when it has at most maxLength characters; otherwise its first headLength
/// characters, "   ......   " and its last tailLength characters. A text that this would not
/// make shorter is returned unchanged.
std::string AbbreviateText(std::string_view text, int maxLength, int headLength, int tailLength);

/// The most characters a message quotes from a file or a statement.
inline constexpr int kMaxQuotedChars = 200;
/// text as a message quotes it: its first kMaxQuotedChars characters, and "..." when there is more.
std::string QuotedPart(std::string_view text);

/// Two upper-case hexadecimal digits, high nibble first.
std::string ByteToHex(std::uint8_t value);
/// The ByteToHex texts of all bytes, without separators.
std::string BytesToHex(std::string_view bytes);
