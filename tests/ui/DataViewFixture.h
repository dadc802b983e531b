#pragma once

#include "db/DBObjectFactory.h"
#include "support/FactorySides.h"
#include "support/MysqlSchema.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dac {
class Connection;
} // namespace dac

class DataSource;
class QueryTableModel;
class ResultRows;
class RowEditor;
class TDBHelper;

namespace uitest {

using dbtest::MysqlSide;
using dbtest::SqliteSide;

/// The first column of the first row of sql; nothing for NULL.
std::optional<std::string> SelectValue(dac::Connection& connection, const std::string& sql);

/// An update counter on table t (column id): every updated row adds one to "changes"."n".
void CountUpdates(dac::Connection& connection, const std::string& table);
std::string UpdateCount(dac::Connection& connection);

} // namespace uitest

namespace uitest {

/// One hard value of the table "hard": the column it is in, how it gets there (an SQL expression,
/// or bytes bound as text or binary), the bytes it must read back as and the text its cell shows.
struct HardValue {
  std::string column;
  std::string expression;
  std::optional<std::string> bound;
  bool blob = false;
  std::optional<std::string> bytes;
  std::string cell;
};

/// The hard values of the kind: text, binary, integer, float, decimal and date-time values.
std::vector<HardValue> HardValues(bool mysql);
/// Creates "hard" (id, then one column per type) with one row per hard value, id from 1 on.
void CreateHardTable(dac::Connection& connection);

} // namespace uitest

namespace uitest {

/// The rows of a statement as the SQL window holds them: rows, editor, model and data source.
struct ShownRows {
  ShownRows(TDBObjectFactory& side, const std::string& sql);
  ~ShownRows();

  std::unique_ptr<TDBHelper> helper;
  std::unique_ptr<ResultRows> rows;
  std::unique_ptr<RowEditor> editor;
  std::unique_ptr<QueryTableModel> model;
  std::unique_ptr<DataSource> source;
};

} // namespace uitest
