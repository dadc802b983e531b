/*
 * Checks that AssignFloatText writes every double as the shortest to_chars text with ".0" added,
 * through fixed edge cases and random values. FloatText starts from a longer stale string, so any
 * text left from before would show.
 */
#include "platform/dac/FloatText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

/// The text every float value had before values of few digits took a shorter way: the
/// shortest std::to_chars text, with ".0" where it has neither point nor exponent.
std::string ReferenceText(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, end);
  // ".0" is added only when the text has no point, no exponent and no n or N, as in nan and inf: 3
  // gives 3.0, while 1e+05 is left as it is.
  if (text.find_first_of(".enN") == std::string::npos) text += ".0";
  return text;
}

std::string FloatText(double value) {
  std::string text = "stale text, longer than any number";
  dac::AssignFloatText(text, value);
  return text;
}

// The shortest form switches to an exponent only where that is shorter: 100000 becomes 1e+05 but
// 10000 stays 10000.0. 9007199254740993 is no double, so it prints as ...992.
TEST(FloatText, WritesTheLimitsAsBefore) {
  using limits = std::numeric_limits<double>;
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {3, "3.0"},
      {-7919.0001, "-7919.0001"},
      {0.001, "0.001"},
      {0.0001, "1e-04"},
      {0.00012, "0.00012"},
      {100000, "1e+05"},
      {10000, "10000.0"},
      {1200000, "1200000.0"},
      {1e15, "1e+15"},
      {123456789012345.6, "123456789012345.6"},
      {1125899906842624.0, "1125899906842624.0"},
      {9007199254740993.0, "9007199254740992.0"},
      {1e308, "1e+308"},
      {limits::max(), "1.7976931348623157e+308"},
      {limits::min(), "2.2250738585072014e-308"},
      {limits::denorm_min(), "5e-324"},
      {2.2250738585072009e-308, "2.225073858507201e-308"},
      {limits::infinity(), "inf"},
      {-limits::infinity(), "-inf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FloatText(c.value), c.text);
  }
  EXPECT_EQ(FloatText(std::nan("")), ReferenceText(std::nan("")));
}

TEST(FloatText, WritesEveryValueAsTheShortestDigitsDid) {
  // A fixed seed gives the same values on each run.
  std::mt19937_64 random(20240607);
  const auto check = [](double value) {
    const std::string text = FloatText(value);
    if (text != ReferenceText(value))
      ADD_FAILURE() << "wrote " << text << " where the shortest digits read " << ReferenceText(value);
    return text == ReferenceText(value);
  };
  // Decimals of one to seventeen digits at every scale, as tables hold them, and any bits at all.
  for (int decimals = 0; decimals <= 18; ++decimals) {
    for (int i = 0; i < 4000; ++i) {
      // The digits lie below a random power of two up to 2^57, then strtod scales them down by 10
      // to the decimals.
      const std::uint64_t digits = random() % (std::uint64_t{1} << (1 + random() % 57));
      const std::string written = std::to_string(digits) + "e-" + std::to_string(decimals);
      const double value = std::strtod(written.c_str(), nullptr);
      // Returning on the first mismatch reports it once, not thousands of times.
      if (!check(value) || !check(-value)) return;
    }
  }
  for (int i = 0; i < 100000; ++i) {
    // Raw bits reach NaNs, infinities, subnormals and every exponent.
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (!check(value)) return;
  }
}

} // namespace
