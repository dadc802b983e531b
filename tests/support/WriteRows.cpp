/*
 * Hands rows to a TDataWriter in the same steps a record loop uses and tallies failures in a
 * WriteOutcome, mixing counts of single rows with the writer's own reported counts. FinishWriter,
 * called afterwards, records a failing AfterWork the same way. The remaining helpers describe
 * destination tables and read query results back as text.
 */
#include "support/WriteRows.h"

#include "formats/TableStruct.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"

#include <exception>

namespace dbtest {
namespace {

// Adds the writer's failed and in-doubt counts and appends its error texts each time it is called.
void CountFailedRows(const TDataWriter& writer, WriteOutcome& outcome) {
  outcome.rejected += writer.GetFailedRowCount();
  outcome.inDoubt += writer.GetInDoubtRowCount();
  outcome.errorTexts.push_back(writer.GetErrorText());
  outcome.failedRowsText += writer.GetFailedRowsText();
}

void CountWriteFailure(TDataWriter& writer, const std::exception& e, WriteOutcome& outcome) {
  outcome.messages.push_back(e.what());
  const bool lost = dynamic_cast<const rtl::EConnectionLost*>(&e) != nullptr;
  // A failure outside batch mode, with no lost connection and no failed rows reported by the
  // writer, counts as exactly one rejected row; otherwise the writer's own counts are used.
  if (!lost && !writer.IsBatchMode() && writer.GetFailedRowCount() == 0) {
    ++outcome.rejected;
    return;
  }
  CountFailedRows(writer, outcome);
}

} // namespace

WriteOutcome WriteRows(TDataWriter& writer, const std::vector<Row>& rows, RestCall rest) {
  WriteOutcome outcome;
  for (const Row& row : rows) {
    writer.BeginRecord();
    bool abandoned = false;
    for (std::size_t c = 0; c < row.size() && !abandoned; ++c) {
      try {
        // A throwing SetValue skips the remaining columns and the Write call, and counts the row
        // once as rejected.
        writer.SetValue(static_cast<int>(c), row[c]);
      } catch (const std::exception& e) {
        ++outcome.rejected;
        outcome.messages.push_back(e.what());
        abandoned = true;
      }
    }
    if (abandoned) continue;
    try {
      writer.Write();
    } catch (const rtl::EConnectionLost& e) {
      CountWriteFailure(writer, e, outcome);
      return outcome;
    } catch (const std::exception& e) {
      CountWriteFailure(writer, e, outcome);
    }
  }
  // WriteRest runs only in batch mode and only when the caller did not pass Skip.
  if (!writer.IsBatchMode() || rest == RestCall::Skip) return outcome;
  try {
    writer.WriteRest();
  } catch (const std::exception& e) {
    CountWriteFailure(writer, e, outcome);
  }
  return outcome;
}

void FinishWriter(TDataWriter& writer, WriteOutcome& outcome) {
  try {
    writer.AfterWork();
  } catch (const std::exception& e) {
    outcome.messages.push_back(e.what());
    CountFailedRows(writer, outcome);
  }
}

void DescribeTable(TTableStruct& tableStruct, const std::string& kind, const std::string& table,
                   const std::string& loadType, const std::vector<std::pair<std::string, dac::FieldType>>& fields) {
  tableStruct.SetDBType(kind);
  tableStruct.TableName = table;
  // value() throws std::bad_optional_access for an unknown load type text.
  tableStruct.LoadType = LoadTypeOfText(loadType).value();
  // Names start from an empty list, so the field order matches the pairs given.
  tableStruct.FieldNames.Clear();
  for (const auto& [name, type] : fields) {
    tableStruct.FieldNames.Add(name);
    tableStruct.FieldTypes.SetType(name, type);
  }
}

void DescribeMysqlTable(TTableStruct& tableStruct, dac::Connection& connection, const std::string& table) {
  tableStruct.SetDBType("MySQL");
  tableStruct.TableName = table;
  tableStruct.LoadType = TLoadType::Append;
  dac::Query describe(connection);
  // The condition 1=0 returns no rows, only the column descriptions.
  describe.SetSQL("select * from `" + table + "` where 1=0");
  describe.Open();
  for (const auto& field : describe.Fields()) {
    tableStruct.FieldNames.Add(field.Name);
    tableStruct.FieldTypes.SetType(field.Name, field.DataType);
  }
}

std::vector<NullableRow> SelectNullableRows(dac::Connection& connection, const std::string& sql) {
  dac::Query query(connection);
  query.SetSQL(sql);
  query.Open();
  std::vector<NullableRow> rows;
  for (; !query.Eof(); query.Next()) {
    NullableRow row;
    for (std::size_t f = 0; f < query.Fields().size(); ++f)
      row.push_back(query.IsNull(f) ? std::nullopt : std::optional<std::string>(query.AsString(f)));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<Row> SelectRows(dac::Connection& connection, const std::string& sql) {
  std::vector<Row> rows;
  for (const NullableRow& nullable : SelectNullableRows(connection, sql)) {
    Row row;
    // NULL turns into the text "<null>", so it cannot be told apart from a stored text with the
    // same characters.
    for (const std::optional<std::string>& value : nullable) row.push_back(value.value_or("<null>"));
    rows.push_back(std::move(row));
  }
  return rows;
}

} // namespace dbtest
