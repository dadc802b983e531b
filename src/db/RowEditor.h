#pragma once

#include "db/ValueStore.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ResultRows;
class TDBDictionary;
class TDBHelper;

/// Changes of one row: column number -> new value (nothing for NULL).
using RowChanges = std::map<std::size_t, std::optional<std::string>>;

/// Writes changed values of a result's rows back to their table, one row at a time, and only
/// when that is safe: every column is a plain column of one base table and the result holds the
/// table's whole primary key, so each row is found again by its key and by nothing else.
class RowEditor {
public:
  static constexpr const char* kRowNotFound =
      "The row was not found: it was changed or deleted after it was read. Nothing was saved.";

  /// Works on the rows' connection with the dialect and dictionary of its side (none owned).
  RowEditor(ResultRows& rows, const TDBHelper& dbHelper, TDBDictionary& dictionary);

  /// Why the rows cannot be changed, "" when they can or when that is not known yet: the key is
  /// looked up in the dictionary, which a MySQL connection can only answer once the result has
  /// been read to its end.
  const std::string& ReadOnlyReason();
  /// Whether the rows can be changed, the key checked; reads the rest of the result first when
  /// the check needs the connection.
  bool CanEdit();
  /// Updates the row in the database and, when that matched exactly that one row, reads it back
  /// into the rows. Any failure leaves database and rows as they were and raises with the
  /// database's message; a row no longer found raises kRowNotFound. Inside the user's own
  /// transaction it works in a savepoint, so the user's rollback takes it back.
  void Apply(std::size_t row, const RowChanges& changes);

  const std::string& Schema() const { return schema_; }
  const std::string& Table() const { return table_; }

private:
  void CheckColumns();
  void CheckKey();
  std::string UpdateSql(const RowChanges& changes, std::vector<std::string>& names) const;
  RowValues ReadBack(const RowValues& keyValues) const;
  void Update(std::size_t row, const RowChanges& changes);

  ResultRows& rows_;
  const TDBHelper& dbHelper_;
  TDBDictionary& dictionary_;
  std::string schema_;
  std::string table_;
  /// The result columns that hold the key, in the table's key order.
  std::vector<std::size_t> keyColumns_;
  std::string reason_;
  bool keyChecked_ = false;
};
