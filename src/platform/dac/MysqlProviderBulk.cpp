#include "platform/dac/MysqlProvider.h"

#include "platform/dac/Params.h"

#include <memory>
#include <optional>
#include <vector>

namespace dac::detail {
namespace {

/// The native buffer type of a value kind; nothing for NULL, which fits any column.
std::optional<enum_field_types> BufferTypeOf(Value::Kind kind) {
  switch (kind) {
  case Value::Kind::Null:
    return std::nullopt;
  case Value::Kind::Text:
    return MYSQL_TYPE_STRING;
  case Value::Kind::Bytes:
    return MYSQL_TYPE_BLOB;
  case Value::Kind::Int64:
    return MYSQL_TYPE_LONGLONG;
  case Value::Kind::Float:
    return MYSQL_TYPE_DOUBLE;
  case Value::Kind::Boolean:
    return MYSQL_TYPE_TINY;
  }
  return std::nullopt;
}

/// The one buffer type of a parameter's elements first..first+count-1, NULLs aside: a column of
/// NULLs only goes as text. Nothing when the elements are of different kinds.
std::optional<enum_field_types> ColumnTypeOf(const Param& param, std::size_t first, std::size_t count) {
  std::optional<enum_field_types> column;
  for (std::size_t r = first; r < first + count; ++r) {
    const auto type = BufferTypeOf(param.Element(r).kind);
    if (!type) continue;
    if (column && *column != type) return std::nullopt;
    column = type;
  }
  return column.value_or(MYSQL_TYPE_STRING);
}

/// One parameter's elements as the column arrays the client library reads: a data array of the
/// buffer type (pointers for text and bytes), lengths and NULL indicators.
struct ColumnArrays {
  enum_field_types type = MYSQL_TYPE_STRING;
  std::vector<const char*> pointers;
  std::vector<unsigned long> lengths;
  std::vector<long long> integers;
  std::vector<double> numbers;
  std::vector<signed char> booleans;
  std::vector<char> indicators;

  void Fill(const Param& param, std::size_t first, std::size_t count) {
    indicators.assign(count, STMT_INDICATOR_NONE);
    pointers.assign(type == MYSQL_TYPE_STRING || type == MYSQL_TYPE_BLOB ? count : 0, nullptr);
    lengths.assign(count, 0);
    integers.assign(type == MYSQL_TYPE_LONGLONG ? count : 0, 0);
    numbers.assign(type == MYSQL_TYPE_DOUBLE ? count : 0, 0);
    booleans.assign(type == MYSQL_TYPE_TINY ? count : 0, 0);
    for (std::size_t i = 0; i < count; ++i) {
      const Value& value = param.Element(first + i);
      if (value.IsNull()) {
        indicators[i] = STMT_INDICATOR_NULL;
        continue;
      }
      if (!pointers.empty()) {
        pointers[i] = value.Bytes().data();
        lengths[i] = static_cast<unsigned long>(value.Bytes().size());
      }
      if (!integers.empty()) integers[i] = value.int64;
      if (!numbers.empty()) numbers[i] = value.number;
      if (!booleans.empty()) booleans[i] = value.boolean ? 1 : 0;
    }
  }

  MYSQL_BIND Bind() {
    MYSQL_BIND bind{};
    bind.buffer_type = type;
    bind.length = lengths.data();
    bind.u.indicator = indicators.data();
    if (!pointers.empty()) bind.buffer = pointers.data();
    if (!integers.empty()) bind.buffer = integers.data();
    if (!numbers.empty()) bind.buffer = numbers.data();
    if (!booleans.empty()) bind.buffer = booleans.data();
    return bind;
  }
};

/// Sets the statement's array size; 0 makes it an ordinary statement again.
void SetArraySize(MYSQL_STMT* stmt, unsigned int size) {
  mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &size);
}

} // namespace

struct BulkArrays::Columns {
  std::vector<ColumnArrays> columns;
  std::vector<MYSQL_BIND> binds;
};

BulkArrays::BulkArrays() : columns_(std::make_unique<Columns>()) {}
BulkArrays::~BulkArrays() = default;

void BulkArrays::Bind(MYSQL_STMT* stmt, const std::string& sql, const std::vector<std::size_t>& placeholders,
                      const Params& params, std::size_t first, std::size_t count) {
  // The arrays keep their storage from one command to the next.
  columns_->columns.resize(placeholders.size());
  columns_->binds.clear();
  for (std::size_t i = 0; i < placeholders.size(); ++i) {
    const Param& param = params[placeholders[i]];
    ColumnArrays& column = columns_->columns[i];
    column.type = *ColumnTypeOf(param, first, count);
    column.Fill(param, first, count);
    columns_->binds.push_back(column.Bind());
  }
  SetArraySize(stmt, static_cast<unsigned int>(count));
  if (mysql_stmt_bind_param(stmt, columns_->binds.data()) != 0) {
    SetArraySize(stmt, 0);
    RaiseMysqlStatement(stmt, sql);
  }
}

void EndBulk(MYSQL_STMT* stmt) noexcept { SetArraySize(stmt, 0); }

bool CanRunBulk(MysqlSession& session, const std::vector<std::size_t>& placeholders, const Params& params,
                std::size_t count) {
  unsigned long capabilities = 0, extended = 0;
  mariadb_get_infov(session.Handle(), MARIADB_CONNECTION_SERVER_CAPABILITIES, &capabilities);
  mariadb_get_infov(session.Handle(), MARIADB_CONNECTION_EXTENDED_SERVER_CAPABILITIES, &extended);
  if ((capabilities & CLIENT_MYSQL) || !(extended & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32))) return false;
  for (std::size_t p : placeholders)
    if (!ColumnTypeOf(params[p], 0, count) || HoldsLongValue(params[p], count)) return false;
  return true;
}

std::int64_t RunBulk(MysqlSession& session, MYSQL_STMT* stmt, const std::string& sql,
                     const std::vector<std::size_t>& placeholders, const Params& params, std::size_t first,
                     std::size_t count) {
  session.EnsureIdle();
  BulkArrays arrays;
  arrays.Bind(stmt, sql, placeholders, params, first, count);
  struct SingleAgain {
    MYSQL_STMT* stmt;
    ~SingleAgain() { EndBulk(stmt); }
  } singleAgain{stmt};
  const bool commits = session.NextCommandCommits();
  if (mysql_stmt_execute(stmt) != 0) RaiseMysqlStatement(stmt, sql, commits);
  const auto affected = static_cast<std::int64_t>(mysql_stmt_affected_rows(stmt));
  session.NoteWarnings();
  return affected;
}

} // namespace dac::detail
