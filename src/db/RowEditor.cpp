#include "db/RowEditor.h"

#include "base/DBKind.h"
#include "base/DataStructUtil.h"
#include "base/FieldTypeClasses.h"
#include "base/ParamName.h"
#include "base/text/ListText.h"
#include "db/ResultRows.h"
#include "db/dialects/DBHelper.h"
#include "db/schema/DBDictionary.h"
#include "db/schema/TableInfo.h"
#include "db/transfer/MysqlStrictMode.h"
#include "db/transfer/NumberBinding.h"
#include "db/transfer/ValueBinding.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/dac/Transaction.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <set>

namespace {

constexpr int kParamNameLength = 30;
constexpr int kParamSuffixLength = 4;
constexpr const char* kSavepoint = "lithomere_edit";

bool IsMysql(const dac::Connection& connection) { return connection.ProviderName() == DBTypeMysql; }

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

/// A parameter name for the column not yet among names.
std::string UniqueParamName(const std::string& column, std::vector<std::string>& names) {
  std::string name = MakeParamName(column);
  auto taken = [&](const std::string& candidate) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return rtl::SameText(n, candidate); });
  };
  while (taken(name)) name = MakeUniqueName(name, kParamNameLength, kParamSuffixLength);
  names.push_back(name);
  return name;
}

/// Binds a value as the writers bind a value of that field: numbers at full precision, binary
/// data as bytes, everything else as its text; NULL as a NULL of the field's type.
void BindValue(dac::Param& param, const dac::FieldDef& field, const std::optional<std::string>& value) {
  param.SetDataType(field.DataType);
  if (!value) return param.SetNull();
  switch (BindKindOf(field.DataType)) {
  case TBindKind::BinaryLob:
    return param.SetBlob(*value);
  case TBindKind::Number:
    return BindNumber(param.Element(0), field.DataType, *value, field.Name, *value);
  case TBindKind::Boolean:
    return BindBooleanValue(param.Element(0), *value);
  case TBindKind::Date:
  case TBindKind::Text:
  case TBindKind::CharacterLob:
    return param.SetString(*value);
  }
}

/// Makes the update all or nothing: a savepoint inside the user's open transaction (starting a
/// transaction there would commit the user's work on MySQL), else a transaction of its own.
class EditScope {
public:
  explicit EditScope(dac::Connection& connection) : connection_(connection) {
    if (connection_.InTransaction())
      connection_.ExecSQL(std::string("SAVEPOINT ") + kSavepoint);
    else
      transaction_.emplace(connection_, "RowEditor");
  }
  ~EditScope() {
    if (done_) return;
    try {
      if (transaction_) {
        transaction_->Rollback();
      } else {
        connection_.ExecSQL(std::string("ROLLBACK TO SAVEPOINT ") + kSavepoint);
        connection_.ExecSQL(std::string("RELEASE SAVEPOINT ") + kSavepoint);
      }
    } catch (const std::exception&) {
      // A connection that fails here is gone, and the server undid the work with it.
    }
  }
  EditScope(const EditScope&) = delete;
  EditScope& operator=(const EditScope&) = delete;

  void Commit() {
    if (transaction_)
      transaction_->Commit();
    else
      connection_.ExecSQL(std::string("RELEASE SAVEPOINT ") + kSavepoint);
    done_ = true;
  }

private:
  dac::Connection& connection_;
  std::optional<dac::Transaction> transaction_;
  bool done_ = false;
};

/// STRICT_ALL_TABLES for the time of the update on MySQL, so a value that does not fit fails
/// instead of being cut, as the writer does.
class StrictScope {
public:
  explicit StrictScope(dac::Connection& connection) {
    if (IsMysql(connection)) mode_.Enter(connection);
  }
  ~StrictScope() { mode_.LeaveAfterFailure(); }
  StrictScope(const StrictScope&) = delete;
  StrictScope& operator=(const StrictScope&) = delete;

private:
  TMysqlStrictMode mode_;
};

} // namespace

RowEditor::RowEditor(ResultRows& rows, const TDBHelper& dbHelper, TDBDictionary& dictionary)
    : rows_(rows), dbHelper_(dbHelper), dictionary_(dictionary) {
  CheckColumns();
}

void RowEditor::CheckColumns() {
  const auto& fields = rows_.Fields();
  if (fields.empty()) {
    reason_ = "Read-only: the result has no columns.";
    return;
  }
  std::set<std::string> seen;
  for (const auto& field : fields) {
    if (field.OriginTable.empty() || field.OriginColumn.empty()) {
      reason_ = "Read-only: the column " + Quoted(field.Name) + " is no plain column of a table.";
      return;
    }
    if (field.OriginSchema != fields.front().OriginSchema || field.OriginTable != fields.front().OriginTable) {
      reason_ = "Read-only: the columns come from more than one table.";
      return;
    }
    if (!seen.insert(field.OriginColumn).second) {
      reason_ = "Read-only: the column " + Quoted(field.OriginColumn) + " shows more than once.";
      return;
    }
  }
  schema_ = fields.front().OriginSchema;
  table_ = fields.front().OriginTable;
}

const std::string& RowEditor::ReadOnlyReason() {
  // The dictionary's statement would make a part-read result give way (read to its end), so the
  // key is looked up only once the rows are all read; an edit reads them first (CanEdit).
  if (reason_.empty() && !keyChecked_ && rows_.AtEnd()) CheckKey();
  return reason_;
}

bool RowEditor::CanEdit() {
  if (reason_.empty() && !keyChecked_) {
    rows_.FetchAll();
    CheckKey();
  }
  return reason_.empty();
}

void RowEditor::CheckKey() {
  keyChecked_ = true;
  std::unique_ptr<TTableInfo> info;
  try {
    info = dictionary_.GetTableInfo(schema_, table_);
  } catch (const std::exception& e) {
    // Without the key no row can be found safely; the answer is asked for while cells paint.
    reason_ = "Read-only: the key of the table " + Quoted(table_) + " could not be read: " + rtl::Trim(e.what());
    return;
  }
  const auto& fields = rows_.Fields();
  keyColumns_.clear();
  for (int i = 0; i < info->PrimaryKeys.Count(); ++i) {
    if (ValueOfLine(info->PrimaryKeys[i]) == "0") continue;
    const std::string key = NameOfLine(info->PrimaryKeys[i]);
    const auto it = std::find_if(fields.begin(), fields.end(),
                                 [&](const dac::FieldDef& f) { return rtl::SameText(f.OriginColumn, key); });
    if (it == fields.end()) {
      reason_ = "Read-only: the key column " + Quoted(key) + " is not in the result.";
      return;
    }
    // MySQL compares a bound text with such a column through a double, which may find another row.
    if (IsMysql(rows_.Connection()) && (IsFloatKind(it->DataType) || IsDecimalKind(it->DataType))) {
      reason_ = "Read-only: the key column " + Quoted(key) + " holds decimal or floating-point numbers.";
      return;
    }
    keyColumns_.push_back(static_cast<std::size_t>(it - fields.begin()));
  }
  if (keyColumns_.empty()) reason_ = "Read-only: the table " + Quoted(table_) + " has no primary key.";
}

std::string RowEditor::UpdateSql(const RowChanges& changes, std::vector<std::string>& names) const {
  const auto& fields = rows_.Fields();
  std::string sql = "update " + dbHelper_.GetOriginTableName(schema_, table_) + " set ";
  bool first = true;
  for (const auto& [column, value] : changes) {
    if (!first) sql += ", ";
    first = false;
    sql += dbHelper_.QuoteRawName(fields[column].OriginColumn) + " = :" + UniqueParamName(fields[column].Name, names);
  }
  sql += " where ";
  for (std::size_t k = 0; k < keyColumns_.size(); ++k) {
    if (k > 0) sql += " and ";
    const auto& field = fields[keyColumns_[k]];
    sql += dbHelper_.QuoteRawName(field.OriginColumn) + " = :" + UniqueParamName(field.Name, names);
  }
  return sql;
}

RowValues RowEditor::ReadBack(const RowValues& keyValues) const {
  const auto& fields = rows_.Fields();
  std::vector<std::string> names;
  std::string sql = "select ";
  for (std::size_t i = 0; i < fields.size(); ++i)
    sql += (i > 0 ? ", " : "") + dbHelper_.QuoteRawName(fields[i].OriginColumn);
  sql += " from " + dbHelper_.GetOriginTableName(schema_, table_) + " where ";
  for (std::size_t k = 0; k < keyColumns_.size(); ++k)
    sql += (k > 0 ? " and " : "") + dbHelper_.QuoteRawName(fields[keyColumns_[k]].OriginColumn) +
           " = :" + UniqueParamName(fields[keyColumns_[k]].Name, names);
  dac::Query query(rows_.Connection());
  query.SetSQL(sql);
  for (std::size_t k = 0; k < keyColumns_.size(); ++k)
    BindValue(query.ParamByName(names[k]), fields[keyColumns_[k]], keyValues[keyColumns_[k]]);
  query.Open();
  if (query.Eof()) throw rtl::EDatabaseError(kRowNotFound);
  RowValues values(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (!query.IsNull(i)) values[i].emplace(query.Value(i));
  query.Close();
  return values;
}

void RowEditor::Apply(std::size_t row, const RowChanges& changes) {
  if (!CanEdit()) throw rtl::EUserError(reason_);
  if (changes.empty()) return;
  // Read before: MySQL serves one result per connection, and a SQLite scan of a table that
  // changes under it may skip or repeat rows.
  rows_.FetchAll();
  Update(row, changes);
}

void RowEditor::Update(std::size_t row, const RowChanges& changes) {
  const auto& fields = rows_.Fields();
  const RowValues old = rows_.Row(row);
  std::vector<std::string> names;
  const std::string sql = UpdateSql(changes, names);
  dac::Connection& connection = rows_.Connection();
  StrictScope strict(connection);
  EditScope scope(connection);
  dac::Query query(connection);
  query.SetSQL(sql);
  std::size_t n = 0;
  for (const auto& [column, value] : changes) BindValue(query.ParamByName(names[n++]), fields[column], value);
  for (const std::size_t key : keyColumns_) BindValue(query.ParamByName(names[n++]), fields[key], old[key]);
  query.Execute();
  const std::int64_t matched = query.RowsAffected();
  if (matched == 0) throw rtl::EDatabaseError(kRowNotFound);
  if (matched != 1)
    throw rtl::EDatabaseError("The change matched " + std::to_string(matched) + " rows. Nothing was saved.");
  RowValues keys = old;
  for (const auto& [column, value] : changes) keys[column] = value;
  RowValues current = ReadBack(keys);
  scope.Commit();
  rows_.Replace(row, std::move(current));
}
