/*
 * Database helpers for data-view tests. One part reads a single value, and another counts row
 * updates with a trigger; CountUpdates must run before UpdateCount. A further part builds the
 * "hard" table of awkward values per dialect. Each HardValue carries a column, a SQL expression or
 * a bound value, the value expected back and the cell text expected on screen. ShownRows stacks
 * the result rows, row editor, table model and data source over a query the same way the view
 * does.
 */
#include "DataViewFixture.h"

#include "db/ResultRows.h"
#include "db/RowEditor.h"
#include "db/dialects/DBHelper.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "ui/data/DataSource.h"
#include "ui/data/QueryTableModel.h"

namespace uitest {

// Reads column 0 of the first row. SQL NULL becomes nullopt rather than an empty string.
std::optional<std::string> SelectValue(dac::Connection& connection, const std::string& sql) {
  dac::Query query(connection);
  query.SetSQL(sql);
  query.Open();
  if (query.IsNull(0)) return std::nullopt;
  return query.AsString(0);
}

// The table is created without a guard, so each connection can call this only once. The trigger
// adds one per updated row.
void CountUpdates(dac::Connection& connection, const std::string& table) {
  connection.ExecSQL("create table changes (n int)");
  connection.ExecSQL("insert into changes values (0)");
  // MySQL's trigger body is a single statement; SQLite's needs begin ... end.
  const bool mysql = connection.ProviderName() == "MySQL";
  connection.ExecSQL("create trigger count_updates after update on " + table + " for each row " +
                     (mysql ? "update changes set n = n + 1" : "begin update changes set n = n + 1; end"));
}

// The dereference relies on CountUpdates having seeded n with 0, so the value is never NULL.
std::string UpdateCount(dac::Connection& connection) { return *SelectValue(connection, "select n from changes"); }

} // namespace uitest

namespace uitest {
namespace {

std::string Repeated(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

const std::string kLineBreaks = "a\r\nb\rc\td";
const std::string kFourByte = "\xEF\xBB\xBF\xF0\x9F\x98\x80 \xE2\x80\xA8\xC2\xA0";
// 3 << 20 is 3145728 characters. 5 << 20 is 5242880 bytes, the count the blob's expected cell text
// shows.
const std::string kLong = std::string(3 << 20, 'L');
const std::string kBigBlob = std::string(5 << 20, '\x7F');

} // namespace

std::vector<HardValue> HardValues(bool mysql) {
  // The expected cell for kLong keeps its first 200 characters and adds an ellipsis; allHex shows
  // the first 32 bytes in hex.
  const std::string cut = std::string(200, 'L') + "\u2026";
  const std::string allHex = "(256 bytes) 000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\u2026";
  // An empty bound means the expression is spliced into the insert. The string "NULL" is a
  // distinct row from SQL null, yet both show as NULL.
  std::vector<HardValue> values = {
      {"t", "null", {}, false, std::nullopt, "NULL"},
      {"t", "", std::string(), false, std::string(), ""},
      {"t", "", std::string("NULL"), false, std::string("NULL"), "NULL"},
      {"t", "", kLineBreaks, false, kLineBreaks, "a\u21B5b\u240Dc\u2192d"},
      // The cell drops a leading byte-order mark as Qt reads UTF-8; the value keeps it.
      {"t", "", kFourByte, false, kFourByte, kFourByte.substr(3)},
      {"t", "", kLong, false, kLong, cut},
      {"b", "", AllBytes(), true, AllBytes(), allHex},
      {"b", "", kBigBlob, true, kBigBlob, "(5242880 bytes) " + Repeated("7F", 32) + "\u2026"},
      {"i", "9223372036854775807", {}, false, std::string("9223372036854775807"), "9223372036854775807"},
      {"i", "-9223372036854775807", {}, false, std::string("-9223372036854775807"), "-9223372036854775807"},
      {"r", "0.1e0 + 0.2e0", {}, false, std::string("0.30000000000000004"), "0.30000000000000004"},
      {"r", "1.5e-20", {}, false, std::string("1.5e-20"), "1.5e-20"},
      {"r", "3.75", {}, false, std::string("3.75"), "3.75"},
  };
  // MySQL adds unsigned, wide decimal and microsecond datetime columns. SQLite instead gets text
  // cast from bytes, which the cell shows in hex with its byte count.
  if (mysql) {
    values.push_back(
        {"u", "18446744073709551615", {}, false, std::string("18446744073709551615"), "18446744073709551615"});
    // Only decimals with a scale-sized display format lose trailing zeros; this one shows as stored.
    values.push_back(
        {"d", "1.5", {}, false, std::string("1.500000000000000000000000000000"), "1.500000000000000000000000000000"});
    values.push_back({"d",
                      "-12345678901234567890123456789012345.123456789012345678901234567891",
                      {},
                      false,
                      std::string("-12345678901234567890123456789012345.123456789012345678901234567891"),
                      "-12345678901234567890123456789012345.123456789012345678901234567891"});
    values.push_back({"dt",
                      "'2021-03-05 14:07:09.123456'",
                      {},
                      false,
                      std::string("2021-03-05 14:07:09.123456"),
                      "2021-03-05 14:07:09.123456"});
  } else {
    values.push_back({"t",
                      "cast(x'FF41' as text)",
                      {},
                      false,
                      std::string("\xFF"
                                  "A"),
                      "(2 bytes) FF41"});
  }
  return values;
}

void CreateHardTable(dac::Connection& connection) {
  const bool mysql = connection.ProviderName() == "MySQL";
  connection.ExecSQL(mysql ? "create table hard (id int primary key, t longtext, b longblob, i bigint, r double, "
                             "u bigint unsigned, d decimal(65,30), dt datetime(6)) character set utf8mb4"
                           : "create table hard (id integer primary key, t text, b blob, i integer, r real)");
  // Ids start at 1 in HardValues order, so row id equals the index plus one.
  int id = 0;
  for (const HardValue& value : HardValues(mysql)) {
    dac::Query insert(connection);
    insert.SetSQL("insert into hard (id, " + value.column + ") values (:id, " +
                  (value.bound ? std::string(":v") : value.expression) + ")");
    insert.ParamByName("id").SetInt64(++id);
    // Blob values are bound as blobs and other bound values as strings, so the driver stores them
    // with the matching type.
    if (value.bound && value.blob) insert.ParamByName("v").SetBlob(*value.bound);
    if (value.bound && !value.blob) insert.ParamByName("v").SetString(*value.bound);
    insert.Execute();
  }
}

} // namespace uitest

namespace uitest {

// The helper is bound to the side's connection before ResultRows uses it. Each later object takes
// the previous one, so the construction order is fixed.
ShownRows::ShownRows(TDBObjectFactory& side, const std::string& sql)
    : helper(TDBObjectFactory::CreateDBHelper(side.GetDBType())) {
  helper->SetConnection(side.GetConnection());
  rows = std::make_unique<ResultRows>(side.GetConnection(), helper.get());
  rows->Open(sql, true, QueryTableModel::kFetchStep);
  editor = std::make_unique<RowEditor>(*rows, *helper, side.GetDictionary());
  model = std::make_unique<QueryTableModel>(*rows, editor.get());
  source = std::make_unique<DataSource>(*model);
}

ShownRows::~ShownRows() = default;

} // namespace uitest
