#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A statement whose placeholders are filled with SQL literals one field after the other.
/// The statement is split once at its placeholder tokens; a literal, once in, is never
/// scanned again, so a value that holds the text of another placeholder stays as it is.
///
/// A field's token is its placeholder (":" + parameter name) or, for a date column, its whole
/// expression around the placeholder. Tokens are recognised outside quoted names and string
/// literals only, longest first, and a placeholder only where no name character follows it.
class TSqlLiteralTemplate {
public:
  struct TTokenSpec {
    int Field = 0;
    /// ":" + the parameter name.
    std::string Placeholder;
    /// The text around the placeholder that a whole-expression literal replaces; equal to
    /// Placeholder when the field has no expression of its own.
    std::string Expression;
  };

  /// Whether statement is the text this template gave out last, so filling continues on it.
  bool Holds(std::string_view statement) const { return FHasRendered && statement == FRendered; }
  /// Whether statement is the unfilled text this template was split from.
  bool IsSplitFrom(std::string_view statement) const { return !FPieces.empty() && statement == FSource; }
  /// Starts a statement anew: split it (again only when it differs from the last one split),
  /// every token unfilled.
  void Start(std::string_view statement, const std::vector<TTokenSpec>& tokens);
  /// Every token of field takes literal: in place of the whole expression when wholeExpression
  /// is set, else in place of the placeholder inside it.
  void Fill(int field, std::string_view literal, bool wholeExpression);
  /// The statement with the literals filled in so far.
  const std::string& Render();
  /// The statement with the placeholder of each field f inside its token filled with
  /// literals[f], appended to out; fills made before play no part.
  void AppendFilled(const std::vector<std::string>& literals, std::string& out) const;

private:
  struct TPiece {
    std::string Text; ///< literal text of the statement, when Token is -1
    int Token = -1;   ///< index into FTokens
  };
  struct TFill {
    std::string Literal;
    bool WholeExpression = false;
  };

  void Split(std::string_view statement);
  /// The longest token that starts at pos, or -1.
  int MatchToken(std::string_view statement, std::size_t pos) const;
  /// The text of token with literal in place of its placeholder, appended to out.
  static void AppendToken(const TTokenSpec& token, std::string_view literal, std::string& out);

  std::string FSource;
  /// The tokens as Start was given them, and longest first.
  std::vector<TTokenSpec> FGivenTokens;
  std::vector<TTokenSpec> FTokens;
  std::vector<TPiece> FPieces;
  std::vector<std::optional<TFill>> FFills; ///< per field
  std::string FRendered;
  bool FHasRendered = false;
};
