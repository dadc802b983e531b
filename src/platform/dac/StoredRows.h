#pragma once

#include "platform/dac/FieldTypeMap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dac {

class Connection;

namespace detail {
class ResultSet;
} // namespace detail

/// The current row of a statement's result as SQLite stores it: each value's storage class with
/// its integer, real number or bytes, read without making texts of numbers.
class StoredRow {
public:
  explicit StoredRow(const detail::ResultSet& result) : result_(result) {}

  SqliteStorage Storage(std::size_t field) const;
  std::int64_t Integer(std::size_t field) const;
  /// A real as stored, infinities included; a text as SQLite reads it as a real number.
  double Real(std::size_t field) const;
  /// The bytes of a text (in UTF-8) or of a blob.
  std::string_view Bytes(std::size_t field) const;

private:
  const detail::ResultSet& result_;
};

/// Runs a statement without parameters on a SQLite connection and hands each row of its result to
/// row, in order. The connection's wait hook runs while the engine works, and a stop cancels the
/// statement (rtl::EStatementCancelled), as for a query.
void ReadStoredRows(Connection& connection, const std::string& sql, const std::function<void(const StoredRow&)>& row);

} // namespace dac
