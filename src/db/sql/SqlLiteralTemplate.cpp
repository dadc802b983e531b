/*
 * Splits a statement once into plain text pieces and token pieces, then puts each field's literal
 * in place of its placeholder or of its whole expression. Start splits again only when the
 * statement or the tokens change, and it clears every fill. Fill records one field's literal.
 * Render joins the pieces and caches the result until the next Fill or Start. AppendFilled builds
 * the text from a list of literals and leaves the stored fills alone. Quoted names and string
 * literals are copied whole, so no token is ever matched inside them.
 */
#include "db/sql/SqlLiteralTemplate.h"

#include <algorithm>

namespace {

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/// The position after the quoted name or string literal that starts at pos (its closing
/// character doubled inside stands for itself; a backslash escapes inside a string literal),
/// or pos when none starts there.
std::size_t SkipQuoted(std::string_view text, std::size_t pos) {
  const char open = text[pos];
  char close = 0;
  switch (open) {
  case '\'':
  case '"':
  case '`':
    close = open;
    break;
  case '[':
    close = ']';
    break;
  default:
    return pos;
  }
  std::size_t i = pos + 1;
  while (i < text.size()) {
    // A backslash skips the next character in single-quoted text only, so the quote in 'it\'s'
    // does not end the literal.
    if (open == '\'' && text[i] == '\\') {
      i += 2;
      continue;
    }
    if (text[i] == close) {
      // A doubled closing character, as in 'it''s', stays inside. Brackets have no doubling, so
      // the first ']' always ends the name.
      if (close != ']' && i + 1 < text.size() && text[i + 1] == close) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  // An unclosed quote runs to the end of the text, so no token after it is matched.
  return text.size();
}

} // namespace

void TSqlLiteralTemplate::Start(std::string_view statement, const std::vector<TTokenSpec>& tokens) {
  // Compared as given: the sorted copy may hold them in another order.
  const bool sameTokens =
      tokens.size() == FGivenTokens.size() &&
      std::equal(tokens.begin(), tokens.end(), FGivenTokens.begin(), [](const auto& a, const auto& b) {
        return a.Field == b.Field && a.Placeholder == b.Placeholder && a.Expression == b.Expression;
      });
  // Repeated rows of one unchanged statement with unchanged tokens reuse the pieces without
  // scanning again.
  if (!sameTokens || statement != FSource) {
    FGivenTokens = tokens;
    FTokens = tokens;
    // Longest first, so ":p1" never takes the start of ":p10" and an expression wins over
    // the placeholder inside it.
    std::stable_sort(FTokens.begin(), FTokens.end(),
                     [](const auto& a, const auto& b) { return a.Expression.size() > b.Expression.size(); });
    Split(statement);
  }
  // There is one fill slot per field, up to the highest field number of any token: tokens of
  // fields 0 and 3 give four slots, and fields 1 and 2 stay unfilled.
  int fields = 0;
  for (const auto& token : FTokens) fields = std::max(fields, token.Field + 1);
  FFills.assign(static_cast<std::size_t>(fields), std::nullopt);
  FHasRendered = false;
}

void TSqlLiteralTemplate::Split(std::string_view statement) {
  FSource = statement;
  FPieces.clear();
  std::string text;
  std::size_t pos = 0;
  while (pos < statement.size()) {
    const int token = MatchToken(statement, pos);
    if (token >= 0) {
      // Pending plain text is flushed before the token, so text and token pieces keep the order of
      // the statement.
      if (!text.empty()) FPieces.push_back({std::move(text), -1});
      text.clear();
      FPieces.push_back({{}, token});
      pos += FTokens[static_cast<std::size_t>(token)].Expression.size();
      continue;
    }
    const std::size_t after = SkipQuoted(statement, pos);
    // A quoted span is copied in one step, so a placeholder inside a string literal stays plain
    // text. Other text advances one character at a time.
    const std::size_t next = after > pos ? after : pos + 1;
    text.append(statement.substr(pos, next - pos));
    pos = next;
  }
  if (!text.empty()) FPieces.push_back({std::move(text), -1});
}

int TSqlLiteralTemplate::MatchToken(std::string_view statement, std::size_t pos) const {
  for (std::size_t i = 0; i < FTokens.size(); ++i) {
    const std::string& expression = FTokens[i].Expression;
    if (expression.empty() || statement.compare(pos, expression.size(), expression) != 0) continue;
    const std::size_t end = pos + expression.size();
    // A token that ends in a name character must not be followed by one, so ":p1" does not match
    // the start of ":p10" even when ":p10" is no token.
    if (IsNameChar(expression.back()) && end < statement.size() && IsNameChar(statement[end])) continue;
    return static_cast<int>(i);
  }
  return -1;
}

void TSqlLiteralTemplate::Fill(int field, std::string_view literal, bool wholeExpression) {
  // A field with no slot, or a negative one, is ignored.
  if (field < 0 || static_cast<std::size_t>(field) >= FFills.size()) return;
  FFills[static_cast<std::size_t>(field)] = TFill{std::string(literal), wholeExpression};
  FHasRendered = false;
}

const std::string& TSqlLiteralTemplate::Render() {
  if (FHasRendered) return FRendered;
  FRendered.clear();
  for (const auto& piece : FPieces) {
    if (piece.Token < 0) {
      FRendered += piece.Text;
      continue;
    }
    const TTokenSpec& token = FTokens[static_cast<std::size_t>(piece.Token)];
    const auto& fill = FFills[static_cast<std::size_t>(token.Field)];
    // An unfilled field keeps its token text, so the rendered statement can still take later
    // fills.
    if (!fill) {
      FRendered += token.Expression;
    } else if (fill->WholeExpression) {
      FRendered += fill->Literal;
    } else {
      AppendToken(token, fill->Literal, FRendered);
    }
  }
  FHasRendered = true;
  return FRendered;
}

void TSqlLiteralTemplate::AppendFilled(const std::vector<std::string>& literals, std::string& out) const {
  for (const auto& piece : FPieces) {
    if (piece.Token < 0) {
      out += piece.Text;
      continue;
    }
    const TTokenSpec& token = FTokens[static_cast<std::size_t>(piece.Token)];
    // A field with no entry in literals keeps its token text.
    if (static_cast<std::size_t>(token.Field) < literals.size())
      AppendToken(token, literals[static_cast<std::size_t>(token.Field)], out);
    else
      out += token.Expression;
  }
}

void TSqlLiteralTemplate::AppendToken(const TTokenSpec& token, std::string_view literal, std::string& out) {
  // The first occurrence of the placeholder inside the expression takes the literal. For example,
  // the expression "f(:p2)" with the literal "'x'" gives "f('x')".
  const std::size_t at = token.Expression.find(token.Placeholder);
  out.append(token.Expression, 0, at);
  out += literal;
  out.append(token.Expression, at + token.Placeholder.size());
}
