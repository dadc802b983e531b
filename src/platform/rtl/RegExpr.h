#pragma once

#include "platform/rtl/Exception.h"

#include <memory>
#include <string>
#include <string_view>

namespace rtl {

/// A compile error of a pattern; the object that raised it stays usable.
class ERegExpr : public Exception {
public:
  using Exception::Exception;
};

/// A Perl-like regular expression over 8-bit text (PCRE2 without UTF mode, so \d and \w are
/// ASCII) with fixed modifiers: case-sensitive, "." matches line breaks, "^" and "$" only at
/// the ends of the whole text, greedy quantifiers. It keeps the last pattern and last match.
class RegExpr {
public:
  RegExpr();
  explicit RegExpr(std::string_view pattern);
  ~RegExpr();
  RegExpr(RegExpr&&) noexcept;
  RegExpr& operator=(RegExpr&&) noexcept;
  RegExpr(const RegExpr&) = delete;
  RegExpr& operator=(const RegExpr&) = delete;

  /// Compiles pattern unless it equals the current one; raises ERegExpr on a compile error.
  void SetExpression(std::string_view pattern);
  const std::string& Expression() const noexcept;

  /// Searches input from its start; true on a match. The input is copied and kept for ExecNext.
  bool Exec(std::string_view input);
  /// Searches on from the end of the last match (one character further after an empty match).
  bool ExecNext();

  /// The highest group number that took part in the last match (0 when only the whole match).
  int SubExprMatchCount() const;
  /// Text of group index of the last match; "" for a group that took no part.
  std::string Match(int index = 0) const;
  /// 1-based position of group index in the input, or -1 when it took no part.
  int MatchPos(int index = 0) const;
  int MatchLen(int index = 0) const;

  /// Replaces every match in input; with useSubstitution, "$0".."$9" in replacement stand for groups.
  std::string Replace(std::string_view input, std::string_view replacement, bool useSubstitution = false);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace rtl
