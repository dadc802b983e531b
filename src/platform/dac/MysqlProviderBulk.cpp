/*
 * Runs one prepared statement over many parameter rows in a single execution by binding each
 * placeholder as a column array, when the server offers bulk operations. CanRunBulk decides
 * whether a batch may go this way. RunBulk then has BulkArrays copy each parameter's elements into
 * typed column arrays and build binds that point into them. The array size set while binding goes
 * back to 0 when the run ends, so the statement can later run row by row.
 */
#include "platform/dac/MysqlProvider.h"

#include "platform/dac/MysqlBulkCommand.h"

#include "platform/dac/Params.h"
#include "platform/rtl/Exception.h"

#include <memory>
#include <optional>
#include <vector>

namespace dac::detail {
namespace {

/// One parameter's elements as the column arrays the client library reads: a data array of the
/// buffer type (pointers for text and bytes), lengths and NULL indicators. Every data array is
/// as long as the column, so that the elements are read once, before their type is known.
struct ColumnArrays {
  enum_field_types type = MYSQL_TYPE_STRING;
  std::vector<const char*> pointers;
  std::vector<unsigned long> lengths;
  std::vector<long long> integers;
  std::vector<double> numbers;
  std::vector<signed char> booleans;
  std::vector<char> indicators;

  /// Fills the arrays from elements first..first+count-1; false when they cannot go as one array.
  bool Fill(const Param& param, std::size_t first, std::size_t count) {
    pointers.resize(count);
    lengths.resize(count);
    integers.resize(count);
    numbers.resize(count);
    booleans.resize(count);
    indicators.resize(count);
    ArrayKind kind;
    for (std::size_t i = 0; i < count; ++i) {
      const Value& value = param.Element(first + i);
      if (!kind.Take(value)) return false;
      indicators[i] = value.IsNull() ? STMT_INDICATOR_NULL : STMT_INDICATOR_NONE;
      lengths[i] = 0;
      switch (value.kind) {
      case Value::Kind::Null:
        break;
      case Value::Kind::Text:
      case Value::Kind::Bytes:
        pointers[i] = value.Bytes().data();
        lengths[i] = static_cast<unsigned long>(value.Bytes().size());
        break;
      case Value::Kind::Int64:
        integers[i] = value.int64;
        break;
      case Value::Kind::Float:
        numbers[i] = value.number;
        break;
      case Value::Kind::Boolean:
        booleans[i] = value.boolean ? 1 : 0;
        break;
      }
    }
    // The buffer type is settled only after every element has been taken, so it stands for the
    // whole column and not just its first element.
    type = kind.Type();
    return true;
  }

  MYSQL_BIND Bind() {
    MYSQL_BIND bind{};
    bind.buffer_type = type;
    bind.length = lengths.data();
    bind.u.indicator = indicators.data();
    switch (type) {
    case MYSQL_TYPE_LONGLONG:
      bind.buffer = integers.data();
      break;
    case MYSQL_TYPE_DOUBLE:
      bind.buffer = numbers.data();
      break;
    case MYSQL_TYPE_TINY:
      bind.buffer = booleans.data();
      break;
    default:
      bind.buffer = pointers.data();
      break;
    }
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

bool BulkArrays::Bind(MYSQL_STMT* stmt, const std::string& sql, const std::vector<std::size_t>& placeholders,
                      const Params& params, std::size_t first, std::size_t count) {
  // The arrays keep their storage from one command to the next.
  columns_->columns.resize(placeholders.size());
  // Columns were resized before the loop and are not touched inside it, so the buffer pointers
  // each Bind() hands out stay valid until execution.
  columns_->binds.clear();
  for (std::size_t i = 0; i < placeholders.size(); ++i) {
    ColumnArrays& column = columns_->columns[i];
    if (!column.Fill(params[placeholders[i]], first, count)) return false;
    columns_->binds.push_back(column.Bind());
  }
  // If binding fails, the array size goes back to 0 before the error is raised, so the statement
  // is not left in array mode.
  SetArraySize(stmt, static_cast<unsigned int>(count));
  if (mysql_stmt_bind_param(stmt, columns_->binds.data()) != 0) {
    SetArraySize(stmt, 0);
    RaiseMysqlStatement(stmt, sql);
  }
  return true;
}

void EndBulk(MYSQL_STMT* stmt) noexcept { SetArraySize(stmt, 0); }

bool MysqlSession::RunsArraysInBulk() const {
  if (bulkForgone_) return false;
  unsigned long capabilities = 0, extended = 0;
  mariadb_get_infov(mysql_.get(), MARIADB_CONNECTION_SERVER_CAPABILITIES, &capabilities);
  mariadb_get_infov(mysql_.get(), MARIADB_CONNECTION_EXTENDED_SERVER_CAPABILITIES, &extended);
  // A server that reports CLIENT_MYSQL gets no bulk. The bulk flag lives in the upper half of the
  // 64-bit capability set, while the extended value holds only that half, hence the shift by 32.
  return !(capabilities & CLIENT_MYSQL) && (extended & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32));
}

// Checks elements 0 to count-1 of each placeholder's parameter with a fresh ArrayKind per
// placeholder. Each column must be acceptable on its own, but columns may differ from one another,
// and the first rejected element makes the batch go row by row.
bool CanRunBulk(MysqlSession& session, const std::vector<std::size_t>& placeholders, const Params& params,
                std::size_t count) {
  if (!session.RunsArraysInBulk()) return false;
  for (std::size_t p : placeholders) {
    ArrayKind kind;
    for (std::size_t r = 0; r < count; ++r)
      if (!kind.Take(params[p].Element(r))) return false;
  }
  return true;
}

std::int64_t RunBulk(MysqlSession& session, MYSQL_STMT* stmt, const std::string& sql,
                     const std::vector<std::size_t>& placeholders, const Params& params, std::size_t first,
                     std::size_t count) {
  session.EnsureIdle();
  BulkArrays arrays;
  if (!arrays.Bind(stmt, sql, placeholders, params, first, count))
    throw rtl::EUsageError("RunBulk", "elements that go in bulk (CanRunBulk)");
  // Declared after the arrays, so on every exit, including a failed execute, the array size goes
  // back to 0 before the arrays the binds point into are freed.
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
