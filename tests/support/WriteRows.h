#pragma once

#include "platform/dac/FieldType.h"
#include "rows/DataWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TTableStruct;

namespace dac {
class Connection;
} // namespace dac

namespace dbtest {

using Row = std::vector<std::string>;

/// What the record loop saw while handing rows to a writer.
struct WriteOutcome {
  std::int64_t rejected = 0;
  /// Rows the writer reported in doubt when it lost its connection.
  std::int64_t inDoubt = 0;
  /// Exception messages of failed SetValue, Write and WriteRest calls, in order.
  std::vector<std::string> messages;
  /// The writer's error texts after each failure that concerned several rows (a batch, a commit).
  std::vector<std::string> errorTexts;
  std::string failedRowsText;
};

/// Whether WriteRows ends with WriteRest in batch mode, as the record loop does, or leaves
/// the last rows to the writer's finish.
enum class RestCall { Call, Skip };

/// Hands rows to an open writer the way the record loop does: BeginRecord, SetValue per
/// column (a failure abandons the record), Write; WriteRest at the end in batch mode. A failure
/// is counted like the converter counts it: the failed rows of a batch or commit, or the one row;
/// after a lost connection exactly the rows the writer reports, and nothing more is written.
WriteOutcome WriteRows(TDataWriter& writer, const std::vector<Row>& rows, RestCall rest = RestCall::Call);

/// AfterWork as the converter calls it: a failure is recorded in outcome with the rows it lost.
void FinishWriter(TDataWriter& writer, WriteOutcome& outcome);

/// A destination structure: kind, table, load type and (name, type) per field.
void DescribeTable(TTableStruct& tableStruct, const std::string& kind, const std::string& table,
                   const std::string& loadType, const std::vector<std::pair<std::string, dac::FieldType>>& fields);

/// A destination structure of an existing MySQL table (kind, table, "Append"), with the field
/// names and types as the driver describes the table's columns.
void DescribeMysqlTable(TTableStruct& tableStruct, dac::Connection& connection, const std::string& table);

/// Every row of a statement, values as text and NULL as "<null>".
std::vector<Row> SelectRows(dac::Connection& connection, const std::string& sql);

using NullableRow = std::vector<std::optional<std::string>>;
/// Every row of the query, each value as its bytes and NULL apart.
std::vector<NullableRow> SelectNullableRows(dac::Connection& connection, const std::string& sql);

} // namespace dbtest
