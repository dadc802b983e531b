#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dac {

class Connection;

/// Schema information by kind, read into memory when opened:
///   "Tables":       TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE
///   "Columns":      TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, POSITION, DATA_TYPE,
///                   DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE ("1"/"0"), DEFAULT_VALUE
///   "Indexes":      TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, UNIQUE ("1"/"0")
///   "IndexColumns": TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, COLUMN_NAME,
///                   COLUMN_POSITION (1-based key order), SORT_ORDER ("ASC"/"DESC")
/// Restrictions by name: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE, INDEX_NAME; an
/// empty restriction restricts nothing. Names are always bound as parameters.
///
/// SQLite has one catalog and no schemas: both read "" and their restrictions are ignored;
/// TABLE_TYPE is "TABLE" or "VIEW". DATA_TYPE is the declared type's name; DATA_LENGTH,
/// DATA_PRECISION and DATA_SCALE hold the sizes declared with it and are NULL where the
/// declaration gives none ("VARCHAR", "DECIMAL(10)" has no scale). Its "Columns" are the columns
/// "select *" reads: generated columns (stored and virtual) in their places, never the hidden
/// columns of a virtual table. MySQL: catalog and schema are the database; a
/// TABLE_SCHEMA restriction wins over TABLE_CATALOG, and with neither the current database is read; TABLE_TYPE is "BASE
/// TABLE" or "VIEW".
class MetaData {
public:
  explicit MetaData(Connection& connection) : connection_(&connection) {}

  void SetMetaDataKind(std::string kind) { kind_ = std::move(kind); }
  void SetRestriction(const std::string& name, std::string value);

  void Open();
  void Close();
  bool Eof() const { return row_ >= rows_.size(); }
  void Next();
  std::size_t RecordCount() const { return rows_.size(); }
  const std::vector<std::string>& FieldNames() const { return fields_; }
  bool IsNull(std::string_view field) const;
  /// The current row's value; NULL reads "".
  std::string AsString(std::string_view field) const;

private:
  using Row = std::vector<std::optional<std::string>>;
  std::string Restriction(const std::string& name) const;
  const std::optional<std::string>& Cell(std::string_view field) const;

  Connection* connection_;
  std::string kind_;
  std::map<std::string, std::string> restrictions_;
  std::vector<std::string> fields_;
  std::vector<Row> rows_;
  std::size_t row_ = 0;
};

} // namespace dac
