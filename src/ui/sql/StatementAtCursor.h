#pragma once

#include "platform/dac/SqlLexer.h"

#include <cstddef>
#include <string>
#include <string_view>

/// The statement of a script that holds the byte position: the text between the ";" before it
/// and the ";" that ends it (";" in literals, quoted names and comments do not count), that ";"
/// included, without the blanks around it. A position in the blanks right after a statement's
/// ";" on its line belongs to that statement; empty when the script holds no statement there or
/// before.
std::string StatementAtCursor(std::string_view script, std::size_t position, dac::SqlSyntax syntax);
