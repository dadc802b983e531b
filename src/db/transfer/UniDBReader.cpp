/*
 * Reads a database source forward only. Open and OpenFirst run the text as a query or as a script,
 * decide how its records get counted, then AfterQueryOpen gives every field a form and a route.
 * Next makes the query's current record the taken one, and the query only moves off it on the
 * following HasNext, Next or GotoIndex. Stored values are therefore handed out straight from the
 * query, while hex and date texts are made once per record into FValues. LOB columns may instead
 * be written to files on their first read in a record, with the outcome kept in FUnloadStates.
 */
#include "db/transfer/UniDBReader.h"

#include "base/DBKind.h"
#include "base/FieldTypeClasses.h"
#include "base/log/Log.h"
#include "base/text/StringUtils.h"
#include "db/dialects/DBHelper.h"
#include "db/dialects/DBHelperFactory.h"
#include "db/transfer/BlobUnloadLayout.h"
#include "db/transfer/FieldValueText.h"
#include "db/transfer/LargeValues.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/dac/Script.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"

#include <algorithm>
#include <limits>

namespace {

// A DBF source whose statement has a where clause reads in blocks of this many rows, the top of
// the range SetFetchRows accepts.
constexpr int kDbfWhereFetchRows = 65535;
constexpr std::string_view kCountStatementHead = "select count(1) from (";
constexpr std::string_view kCountStatementTail = ") a";

std::string FlagText(bool value) { return value ? "-1" : "0"; }

} // namespace

// Driver counting is on until PrepareRecordCount decides it for each statement.
TUniDBReader::TUniDBReader() : FQuery(std::make_unique<dac::Query>()) { FQuery->SetQueryRecCount(true); }

TUniDBReader::~TUniDBReader() = default;

void TUniDBReader::SetConnection(dac::Connection& connection) {
  FConnection = &connection;
  FQuery->SetConnection(connection);
  FQuery->SetQueryRecCount(true);
  // The script shares FQuery as its data set, so its last result is what the reader reads; a
  // failing statement is logged and stops the script.
  FScript = std::make_unique<dac::Script>(connection);
  FScript->SetDataSet(FQuery.get());
  FScript->OnError = [this](const std::string& statement, const rtl::EDatabaseError& error) {
    ScriptError(statement, error);
    return dac::ScriptErrorAction::Fail;
  };
  FDBHelper = CreateDBHelper(connection.ProviderName());
  // Only SQLite keeps stored date texts and counts beside an open result; other providers count
  // when the statement opens or by a count query.
  FKeepStoredDates = connection.ProviderName() == DBTypeSqlite;
  FCountsBesideOpenResult = connection.ProviderName() == DBTypeSqlite;
}

void TUniDBReader::SetFetchRows(int rows) { FQuery->SetFetchRows(rows); }

int TUniDBReader::GetFetchRows() const { return FQuery->FetchRows(); }

void TUniDBReader::LogDebug(const std::string& text) const { TLog::GetDefaultLogger().Debug(text); }

void TUniDBReader::Open() {
  RequireNoPreviewStatement("Open");
  RequireLobFolder();
  // Closing also clears the taken-record flag, so the first HasNext after the reopen does not step
  // past the new first record.
  CloseQuery();
  LogDebug("TUniDBReader.Open");
  LogDebug(FSql);
  FRecordIndex = 0;
  if (!FConnection) throw rtl::EUsageError("TUniDBReader.Open", "no connection");
  const std::string lowerSql = rtl::LowerCase(FSql);
  if (FConnection->ProviderName() == DBTypeDBF && ContainsString(lowerSql, "where ")) SetFetchRows(kDbfWhereFetchRows);
  // The data-access layer reads every result forward only, so a "declare " text only changes
  // what is logged.
  LogDebug("Query.UniDirectional: " + FlagText(!ContainsString(lowerSql, "declare ")));
  // The test runs on the lowered text with nothing trimmed, so leading blanks or a comment before
  // "select" send the text down the script path.
  const bool isSelect = lowerSql.starts_with("select");
  if (isSelect) {
    PrepareRecordCount(FSql);
  } else {
    // Neither the driver nor a count query can count the result of a script.
    FDriverCounts = false;
    FCountWhenAsked = false;
    FCountBeforeOpen = -1;
  }
  LogDebug("Query.Options.QueryRecCount: " + FlagText(FDriverCounts));
  if (isSelect) {
    LogDebug("TryQuery");
    FQuery->SetSQL(FSql);
    OpenCounting();
  } else {
    LogDebug("Script.Execute");
    FScript->SetSQL(FSql);
    FScript->Execute();
  }
  AfterQueryOpen();
}

void TUniDBReader::OpenFirst(std::int64_t rowLimit) {
  if (FSourceKind == "Query") {
    Open();
    return;
  }
  RequireNoPreviewStatement("OpenFirst");
  RequireLobFolder();
  if (!FConnection) throw rtl::EUsageError("TUniDBReader.OpenFirst", "no connection");
  FRecordIndex = 0;
  // The limit is clamped to int, e.g. 5000000000 becomes 2147483647.
  const int limit = static_cast<int>(std::min<std::int64_t>(rowLimit, std::numeric_limits<int>::max()));
  // Without a dialect helper the statement stays unlimited, but it is still recorded as the
  // preview, so Open refuses it afterwards.
  FSql = FDBHelper ? FDBHelper->GetLimitRowsSql(FSql, limit) : FSql;
  FPreviewSql = FSql;
  LogDebug("TUniDBReader.OpenFirst");
  LogDebug(FSql);
  CloseQuery();
  PrepareRecordCount(FSql);
  FQuery->SetSQL(FSql);
  OpenCounting();
  AfterQueryOpen();
}

void TUniDBReader::RequireNoPreviewStatement(const char* operation) const {
  // An empty preview text never matches, so a reader that never previewed always passes.
  if (!FPreviewSql.empty() && FSql == FPreviewSql)
    throw rtl::EUsageError(std::string("TUniDBReader.") + operation,
                           "the reader holds a preview statement; set the statement again before reading");
}

void TUniDBReader::PrepareRecordCount(const std::string& sql) {
  // Without a dialect helper the driver is left to count.
  FDriverCounts = !FDBHelper || FDBHelper->CanQueryRecordCount(*FConnection, sql);
  FCountWhenAsked = FDriverCounts && FCountsBesideOpenResult;
  FQuery->SetQueryRecCount(FDriverCounts && !FCountWhenAsked);
  // This gives three cases: the driver counts at open, the driver counts on the first ask
  // (QueryRecCount off so Open does not count), or the count query runs now, before the statement
  // opens.
  FCountBeforeOpen = FDriverCounts ? -1 : QueryCountStatement(sql);
}

void TUniDBReader::OpenCounting() {
  try {
    FQuery->Open();
  } catch (const std::exception& e) {
    // A failure while no driver count was asked for is the statement's own and is raised
    // unchanged.
    if (!FQuery->QueryRecCount()) throw;
    // The driver counts by wrapping the statement, and a valid statement may still make an
    // invalid wrapper (two result columns of one name are no valid derived table on MySQL).
    // Only a failed Open gets here, so the statement runs once more, uncounted.
    LogDebug("count query error: " + FQuery->SQL() + rtl::CRLF + e.what());
    FDriverCounts = false;
    // With driver counting off, ReadRecordCount now gives this -1.
    FCountBeforeOpen = -1;
    FQuery->SetQueryRecCount(false);
    FQuery->Open();
  }
}

void TUniDBReader::ScriptError(const std::string& statement, const rtl::EDatabaseError& error) {
  LogDebug("Script Error: " + statement + rtl::CRLF + error.Message());
  TLog::GetLogger("cmdline").Error("Run sql error: " + statement + rtl::CRLF + error.Message());
}

void TUniDBReader::AfterQueryOpen() {
  if (FFieldNames.Count() == 0) {
    // Names are taken only when none are held, so a reopen without Close keeps the names of the
    // first result.
    for (const auto& field : FQuery->Fields()) FFieldNames.Add(field.Name);
  }
  FCountPending = true;
  // When counting waits for the first ask, GetRecordCount does it and clears the pending flag.
  if (!FCountWhenAsked) {
    ReadRecordCount();
    FCountPending = false;
  }
  FFieldForms.clear();
  FMadeColumns.clear();
  for (const auto& field : FQuery->Fields()) {
    FFieldForms.push_back(FieldFormOf(field.DataType));
    // Only these hex and date columns are rebuilt by MakeTexts for each record.
    if (FFieldForms.back() != TFieldForm::Stored) FMadeColumns.push_back(FFieldForms.size() - 1);
  }
  FValues.assign(FFieldForms.size(), std::string());
  PrepareUnloading();
  // Before the first Next the values read are those of the first record.
  if (!FQuery->Eof()) MakeTexts();
}

std::int64_t TUniDBReader::GetRecordCount() {
  // The count is taken once; later calls return the kept value until the next open.
  if (FCountPending) {
    FCountPending = false;
    ReadRecordCount();
  }
  return FRecordCount;
}

void TUniDBReader::ReadRecordCount() {
  // In order: the count query's result from before the open; the driver's count made at open; or,
  // on first ask, a count beside the open result, reopening first when the first record holds a
  // borrowed value.
  if (!FDriverCounts)
    FRecordCount = FCountBeforeOpen;
  else if (!FCountWhenAsked)
    FRecordCount = FQuery->RecordCount();
  else if (StandsOnLargeFirstRecord())
    FRecordCount = CountReopening();
  else
    FRecordCount = CountOpenStatement();
}

bool TUniDBReader::StandsOnLargeFirstRecord() const {
  // True only before the first Next, since Next raises FRecordIndex to 1 or more, and only when a
  // record is there.
  if (FRecordIndex != 0 || FQuery->Eof()) return false;
  for (std::size_t column = 0; column < FFieldForms.size(); ++column)
    if (IsBorrowedValue(FQuery->Value(column))) return true;
  return false;
}

std::int64_t TUniDBReader::CountReopening() {
  FQuery->Close();
  const std::int64_t count = CountOpenStatement();
  FQuery->Open();
  // The texts are made again because those made before belonged to the result that was closed.
  if (!FQuery->Eof()) MakeTexts();
  return count;
}

std::int64_t TUniDBReader::CountOpenStatement() const {
  try {
    return FQuery->CountRecords();
  } catch (const std::exception& e) {
    LogDebug("count query error: " + FQuery->SQL() + rtl::CRLF + e.what());
    return -1;
  }
}

std::int64_t TUniDBReader::QueryCountStatement(const std::string& sql) const {
  // For example "select a from t" becomes "select count(1) from (select a from t) a".
  const std::string countSql = std::string(kCountStatementHead) + sql + std::string(kCountStatementTail);
  try {
    dac::Query count(*FConnection);
    count.SetSQL(countSql);
    count.Open();
    // An empty count result is handled like any other failure: logged, giving -1.
    if (count.Eof()) throw rtl::EInternalError("The count query returned no row");
    return rtl::StrToInt64(count.Value(0));
  } catch (const std::exception& e) {
    LogDebug("count query error: " + countSql + rtl::CRLF + e.what());
    return -1;
  }
}

void TUniDBReader::Close() {
  FFieldNames.Clear();
  CloseQuery();
  // After Close the count reads 0, not -1.
  FRecordCount = 0;
  FCountPending = false;
}

void TUniDBReader::CloseQuery() {
  FQuery->Close();
  FOnTakenRecord = false;
}

bool TUniDBReader::HasNext() {
  LeaveTakenRecord();
  return !FQuery->Eof();
}

void TUniDBReader::Next() {
  LeaveTakenRecord();
  // Next at the end raises rather than returning nothing; callers ask HasNext first.
  if (FQuery->Eof()) throw rtl::EInternalError("Query is end");
  // The texts are made before the record counts as taken. FRecordIndex then counts taken records,
  // 1 after the first Next.
  MakeTexts();
  FOnTakenRecord = true;
  ++FRecordIndex;
}

void TUniDBReader::LeaveTakenRecord() {
  if (!FOnTakenRecord) return;
  FOnTakenRecord = false;
  // This deferred move is why values handed out for the taken record stay readable until the
  // reader moves again.
  FQuery->Next();
}

TUniDBReader::TFieldForm TUniDBReader::FieldFormOf(dac::FieldType type) const {
  if (type == dac::FieldType::ftBytes || type == dac::FieldType::ftVarBytes) return TFieldForm::Hex;
  // Dates are made only with standard forms on and for a source other than SQLite; otherwise they
  // are read in place.
  if (IsDateTimeFieldType(type) && FStandardDateForms && !FKeepStoredDates) return TFieldForm::Date;
  return TFieldForm::Stored;
}

void TUniDBReader::MakeTexts() {
  for (const std::size_t column : FMadeColumns) FValues[column] = MadeText(column);
  // Each new record starts with every column's unload pending, so each of its LOB files is written
  // at most once.
  std::fill(FUnloadStates.begin(), FUnloadStates.end(), TUnloadState::Pending);
}

void TUniDBReader::RequireLobFolder() const {
  if (FLobOptions && FLobOptions->ToSeparateFile && FLobOptions->FolderRoot.empty())
    throw rtl::EInternalError("LOB folder is not set");
}

void TUniDBReader::PrepareUnloading() {
  const bool unloads = FLobOptions && FLobOptions->ToSeparateFile;
  std::vector<std::string> names;
  FRoutes.clear();
  for (std::size_t column = 0; column < FFieldForms.size(); ++column) {
    const dac::FieldDef& field = FQuery->Fields()[column];
    const bool stored = FFieldForms[column] == TFieldForm::Stored;
    // Binary columns read as hex are no stored values and stay in the row.
    FRoutes.push_back(!stored                                     ? TValueRoute::Made
                      : unloads && IsLobFieldType(field.DataType) ? TValueRoute::Unloaded
                                                                  : TValueRoute::InPlace);
    names.push_back(field.Name);
  }
  // The name parts are made from every field name in column order, and only when unloading is on.
  FBlobNameParts = unloads ? BlobFileNameParts(names) : std::vector<std::string>();
  FUnloadStates.assign(FFieldForms.size(), TUnloadState::Pending);
  FUnloadedValues.assign(FFieldForms.size(), std::string());
}

std::string_view TUniDBReader::UnloadedValue(std::size_t column) {
  // A column that failed on this record raises the same message again without trying once more.
  if (FUnloadStates[column] == TUnloadState::Failed) throw rtl::EIOError(FUnloadedValues[column]);
  if (FUnloadStates[column] == TUnloadState::Written) return FUnloadedValues[column];
  // Files are numbered from 0: after the third Next FRecordIndex is 3 and the file is numbered 2;
  // before any Next the first record uses 0.
  const std::int64_t row = FRecordIndex > 0 ? FRecordIndex - 1 : 0;
  const std::string path = FLobOptions->GetBlobFilePath(row) + "." + FBlobNameParts[column] + ".blob";
  try {
    FLobOptions->ForceBlobFolder(row);
    rtl::WriteNewFile(path, FQuery->Value(column));
  } catch (const std::exception& error) {
    FUnloadStates[column] = TUnloadState::Failed;
    // The error text takes the slot a path would fill, for the check at the top to raise again.
    FUnloadedValues[column] = error.what();
    throw;
  }
  FUnloadStates[column] = TUnloadState::Written;
  FUnloadedValues[column] = path;
  return FUnloadedValues[column];
}

std::string TUniDBReader::MadeText(std::size_t column) const {
  const std::string_view value = FQuery->Value(column);
  if (FFieldForms[column] == TFieldForm::Hex) return BytesToHex(value);
  // A NULL reads as the empty text, so only an empty text needs asking.
  if (!value.empty() || !FQuery->IsNull(column)) {
    try {
      return FieldValueToText(*FQuery, column);
    } catch (const std::exception& e) {
      // A failed conversion is only logged, and the stored bytes are handed on instead.
      LogDebug(std::string("TUniDBReader.ConvertFieldToWide: ") + e.what());
    }
  }
  // Reached for a NULL or after a failed conversion: the text is the value's bytes as read.
  return std::string(value);
}

void TUniDBReader::GotoIndex(std::int64_t index) {
  LeaveTakenRecord();
  LogDebug("TUniDBReader.GotoIndex, param index: " + rtl::IntToStr(index) +
           ", self index: " + rtl::IntToStr(FRecordIndex) + ", RecNo: " + rtl::IntToStr(FQuery->RecNo()));
  if (index != 0) {
    while (FRecordIndex < index && HasNext()) Next();
    return;
  }
  if (!FQuery->Active()) throw rtl::EInternalError("Query is not active");
  if (FQuery->Eof()) throw rtl::EInternalError("Query is end");
  // Index 0 resets only the counter: the query is not rewound and stays on its current record.
  FRecordIndex = 0;
}

std::string TUniDBReader::GetFieldName(int column) const {
  const auto& fields = FQuery->Fields();
  if (column < 0 || static_cast<std::size_t>(column) >= fields.size())
    throw rtl::EInternalError("Field index " + rtl::IntToStr(column) + " out of range");
  return fields[static_cast<std::size_t>(column)].Name;
}

std::string_view TUniDBReader::GetValue(int column) {
  const auto index = static_cast<std::size_t>(column);
  // Only Made columns read from FValues; Unloaded columns give the stored value here, not the file
  // path.
  if (index < FRoutes.size() && FRoutes[index] == TValueRoute::Made) return FValues[index];
  return FQuery->Value(index);
}

std::string_view TUniDBReader::FilteredValue(int column) {
  const auto index = static_cast<std::size_t>(column);
  // A NULL writes no file and is handed on as it is.
  if (index < FRoutes.size() && FRoutes[index] == TValueRoute::Unloaded && !FQuery->IsNull(index))
    return UnloadedValue(index);
  return GetValue(column);
}

dac::StoredNumber TUniDBReader::FilteredNumber(int column) {
  const auto index = static_cast<std::size_t>(column);
  // Made, Unloaded and out-of-range columns give an empty number.
  if (index >= FRoutes.size() || FRoutes[index] != TValueRoute::InPlace) return {};
  return FQuery->Number(index);
}

bool TUniDBReader::IsNullValue(int column) { return FQuery->IsNull(static_cast<std::size_t>(column)); }

bool TUniDBReader::ReadFiltered(int column, std::string_view& value, dac::StoredNumber& number) {
  const auto index = static_cast<std::size_t>(column);
  if (index >= FRoutes.size() || FRoutes[index] != TValueRoute::InPlace)
    return TDBReader::ReadFiltered(column, value, number);
  const dac::Query::FieldValue read = FQuery->Read(index);
  // True means NULL, and value and number are left as they were.
  if (read.null) return true;
  value = read.text;
  number = read.number;
  return false;
}
