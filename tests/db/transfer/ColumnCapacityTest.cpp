/*
 * Checks ColumnCapacityOfType and ServerRefusal together. A column type text is parsed into an
 * optional capacity. ServerRefusal then compares one value with that capacity and returns the
 * server's refusal message for the column named by schema, table and column, or an empty string
 * when the value is taken. The first test walks the edges of integer, text, binary, float, decimal
 * and date types. The second passes no capacity at all and also checks IsStorableNumber on extreme
 * and NaN doubles.
 */
#include "db/transfer/ColumnCapacity.h"

#include "platform/dac/Value.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// Each helper sets one kind of value, so a case picks whether a number, text or bytes reaches
// ServerRefusal; the test without a capacity shows that text and bytes are judged apart.
dac::Value Int(std::int64_t number) {
  dac::Value value;
  value.SetInt64(number);
  return value;
}

dac::Value Text(std::string_view text) {
  dac::Value value;
  value.SetText(text);
  return value;
}

dac::Value Bytes(std::string_view bytes) {
  dac::Value value;
  value.SetBytes(bytes);
  return value;
}

dac::Value Float(double number) {
  dac::Value value;
  value.SetFloat(number);
  return value;
}

// Every case is one value at row 1 of column c, so the expected messages can be fixed strings.
const std::string kOutOfRange = "Out of range value for column 'c' at row 1";
const std::string kTooLong = "Data too long for column 'c' at row 1";

// The table name holds a single quote to show it is kept as given inside the backquoted
// schema.table.column name of the message.
std::string Incorrect(const std::string& shown) {
  return "Incorrect string value: '" + shown + "' for column `s`.`t'x`.`c` at row 1";
}

// The server's words for each value a MySQL column in strict mode refuses, and nothing for the
// values it takes, at the edges of every range the column type tells.
TEST(ColumnCapacity, RefusesWhatTheServerRefusesInItsOwnWords) {
  // Values inside the signed 64-bit range are given as Int; the bigint cases just beyond it must
  // be Text, as no int64 can hold them.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // An empty refusal means the column takes the value.
  const struct {
    std::string type;
    dac::Value value;
    std::string refusal;
  } cases[] = {
      {"tinyint(4)", Int(127), ""},
      {"tinyint(4)", Int(128), kOutOfRange},
      {"tinyint(4)", Int(-128), ""},
      {"tinyint(3) unsigned", Int(255), ""},
      {"tinyint(3) unsigned", Int(-1), kOutOfRange},
      {"smallint(6)", Int(-32769), kOutOfRange},
      {"MEDIUMINT(8) UNSIGNED", Int(16777215), ""},
      {"mediumint(9)", Int(8388608), kOutOfRange},
      {"int(11)", Int(2147483648), kOutOfRange},
      {"int(10) unsigned", Int(4294967295), ""},
      {"bigint(20)", Int(kMin), ""},
      {"bigint(20)", Int(kMax), ""},
      {"bigint(20)", Text("9223372036854775808"), kOutOfRange},
      {"bigint(20)", Text("-9223372036854775809"), kOutOfRange},
      {"bigint(20) unsigned", Text("18446744073709551615"), ""},
      {"bigint(20) unsigned", Text("18446744073709551616"), kOutOfRange},
      {"bigint(20) unsigned", Text("100000000000000000000"), kOutOfRange},
      {"bigint(20) unsigned zerofill", Int(-1), kOutOfRange},
      {"varchar(5)", Text("abcde"), ""},
      {"varchar(5)", Text("\xC3\xB6\xC3\xB6\xC3\xB6\xC3\xB6\xC3\xB6"), ""}, // five characters, ten bytes
      {"varchar(5)", Text("abcdef"), kTooLong},
      {"varchar(5)", Text("abcde   "), ""}, // blanks beyond the length are cut with a note
      {"char(2)", Text("ab c"), kTooLong},
      {"varchar(5)",
       Text("ab\xFF"
            "cdefgh"),
       Incorrect("\\xFFcdefg...")},
      {"varchar(50)", Text("ok\xC3(x"), Incorrect("\\xC3(x")},
      {"varbinary(2)", Text("\xFF\xFE"), ""},
      {"varbinary(2)", Bytes("ab "), kTooLong},
      {"tinytext", Text(std::string(255, 'x')), ""},
      {"tinytext", Text(std::string(128, '\xC3') + std::string(128, 'x')),
       Incorrect("\\xC3\\xC3\\xC3\\xC3\\xC3\\xC3...")},
      {"text", Text(std::string(65536, 'x')), kTooLong},
      {"longtext", Text("\xF0\x9F\x98"), Incorrect("\\xF0\\x9F\\x98")},
      {"blob", Bytes(std::string(65536, '\0')), kTooLong},
      {"double", Float(std::numeric_limits<double>::infinity()), kOutOfRange},
      {"double", Float(-1e300), ""},
      {"double unsigned", Float(-0.5), kOutOfRange},
      {"float", Float(1e39), kOutOfRange},
      {"float", Float(3e38), ""},
      {"decimal(10,2) unsigned", Text("-0.01"), kOutOfRange},
      {"decimal(10,2) unsigned", Text("-0.00"), ""},
      {"decimal(10,2)", Text("-12345678.99"), ""},
      {"date", Text("2024-02-29"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // A type with nothing to tell yields no capacity, and the call then gets a null pointer, the
    // same path the next test checks.
    const std::optional<TColumnCapacity> capacity = ColumnCapacityOfType(c.type);
    EXPECT_EQ(ServerRefusal(capacity ? &*capacity : nullptr, c.value, {"s", "t'x", "c"}), c.refusal);
  }
}

// A column whose type tells nothing still refuses text that is no UTF-8, as a character column.
TEST(ColumnCapacity, WithoutCapacityOnlyTextThatIsNoUtf8IsRefused) {
  EXPECT_EQ(ServerRefusal(nullptr, Text("\xFF"), {"s", "t'x", "c"}), Incorrect("\\xFF"));
  EXPECT_EQ(ServerRefusal(nullptr, Text(std::string(70000, 'x')), {"s", "t'x", "c"}), "");
  EXPECT_EQ(ServerRefusal(nullptr, Bytes("\xFF"), {"s", "t'x", "c"}), "");
  EXPECT_TRUE(IsStorableNumber(1e308));
  EXPECT_FALSE(IsStorableNumber(std::numeric_limits<double>::quiet_NaN()));
}

} // namespace
