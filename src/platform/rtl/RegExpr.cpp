#include "platform/rtl/RegExpr.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <utility>
#include <vector>

namespace rtl {

namespace {

// NEVER_UTF and NEVER_UCP keep a pattern from switching itself to Unicode with "(*UTF)" or "(*UCP)",
// so \d, \w and \s stay ASCII on UTF-8 bytes.
constexpr std::uint32_t kCompileOptions = PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_UTF | PCRE2_NEVER_UCP;
constexpr std::size_t kErrorTextSize = 256;

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeDeleter>;
using MatchDataPtr = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

std::string PcreErrorText(int errorCode) {
  std::array<PCRE2_UCHAR, kErrorTextSize> buffer{};
  const int length = pcre2_get_error_message(errorCode, buffer.data(), buffer.size());
  if (length < 0) return "regular expression error " + std::to_string(errorCode);
  return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length));
}

struct Span {
  PCRE2_SIZE start = PCRE2_UNSET;
  PCRE2_SIZE end = PCRE2_UNSET;
  bool Set() const { return start != PCRE2_UNSET; }
};

} // namespace

struct RegExpr::Impl {
  std::string expression;
  CodePtr code;
  MatchDataPtr matchData;
  std::string input;
  /// Spans of groups 0..highest group that took part; empty when the last search found nothing.
  std::vector<Span> groups;

  void Compile(std::string_view pattern) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    CodePtr compiled(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), kCompileOptions,
                                   &errorCode, &errorOffset, nullptr));
    if (!compiled)
      throw ERegExpr(PcreErrorText(errorCode) + " at offset " + std::to_string(errorOffset) + " in \"" +
                     std::string(pattern) + "\"");
    MatchDataPtr data(pcre2_match_data_create_from_pattern(compiled.get(), nullptr));
    if (!data) throw ERegExpr("out of memory for regular-expression match data");
    // Only a successful compile replaces the current pattern, so a bad one leaves the object as it was.
    code = std::move(compiled);
    matchData = std::move(data);
    expression = pattern;
    groups.clear();
  }

  bool SearchFrom(PCRE2_SIZE start) {
    groups.clear();
    if (!code) throw ERegExpr("no regular expression to execute");
    if (start > input.size()) return false;
    const int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(input.data()), input.size(), start, 0,
                               matchData.get(), nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    if (rc < 0) throw ERegExpr(PcreErrorText(rc));
    // rc is one more than the highest group that took part (the match data is sized from the pattern).
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData.get());
    groups.resize(static_cast<std::size_t>(rc));
    for (std::size_t i = 0; i < groups.size(); ++i) groups[i] = {ovector[2 * i], ovector[2 * i + 1]};
    return true;
  }

  Span Group(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= groups.size()) return {};
    return groups[static_cast<std::size_t>(index)];
  }
};

RegExpr::RegExpr() : impl_(std::make_unique<Impl>()) {}

RegExpr::RegExpr(std::string_view pattern) : RegExpr() { SetExpression(pattern); }

RegExpr::~RegExpr() = default;
RegExpr::RegExpr(RegExpr&&) noexcept = default;
RegExpr& RegExpr::operator=(RegExpr&&) noexcept = default;

void RegExpr::SetExpression(std::string_view pattern) {
  if (impl_->code && pattern == impl_->expression) return;
  impl_->Compile(pattern);
}

const std::string& RegExpr::Expression() const noexcept { return impl_->expression; }

bool RegExpr::Exec(std::string_view input) {
  impl_->input.assign(input);
  return impl_->SearchFrom(0);
}

bool RegExpr::ExecNext() {
  if (impl_->groups.empty()) return false;
  const Span last = impl_->groups[0];
  // After an empty match the search moves on one character, or it would find the same match forever.
  return impl_->SearchFrom(last.start == last.end ? last.end + 1 : last.end);
}

int RegExpr::SubExprMatchCount() const {
  return impl_->groups.empty() ? 0 : static_cast<int>(impl_->groups.size()) - 1;
}

std::string RegExpr::Match(int index) const {
  const Span span = impl_->Group(index);
  if (!span.Set()) return {};
  return impl_->input.substr(span.start, span.end - span.start);
}

int RegExpr::MatchPos(int index) const {
  const Span span = impl_->Group(index);
  return span.Set() ? static_cast<int>(span.start) + 1 : -1;
}

int RegExpr::MatchLen(int index) const {
  const Span span = impl_->Group(index);
  return span.Set() ? static_cast<int>(span.end - span.start) : -1;
}

namespace {

/// Appends replacement with "$0".."$9" taken from the current match; any other "$" is literal.
void AppendSubstituted(std::string& out, std::string_view replacement, const RegExpr& re) {
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    const char c = replacement[i];
    if (c == '$' && i + 1 < replacement.size() && replacement[i + 1] >= '0' && replacement[i + 1] <= '9') {
      out += re.Match(replacement[i + 1] - '0');
      ++i;
    } else {
      out += c;
    }
  }
}

} // namespace

std::string RegExpr::Replace(std::string_view input, std::string_view replacement, bool useSubstitution) {
  std::string out;
  std::size_t copied = 0;
  for (bool found = Exec(input); found; found = ExecNext()) {
    const auto start = static_cast<std::size_t>(MatchPos(0) - 1);
    out.append(input.substr(copied, start - copied));
    if (useSubstitution)
      AppendSubstituted(out, replacement, *this);
    else
      out.append(replacement);
    copied = start + static_cast<std::size_t>(MatchLen(0));
  }
  out.append(input.substr(copied));
  return out;
}

} // namespace rtl
