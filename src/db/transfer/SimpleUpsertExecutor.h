#pragma once

#include "db/transfer/DBWriteExecutor.h"
#include "db/transfer/RecordList.h"
#include "db/transfer/RowLiterals.h"
#include "platform/dac/Query.h"

#include <cstdint>
#include <string>

/// Writes each row with an UPDATE by the update key and, when it matched no row, an INSERT,
/// both with literal values. Matched rows count, not changed ones, so a row written again
/// unchanged is not inserted a second time. A row's statements form one transaction, kept only
/// when the server raised no warning: a value it would cut or change rejects the row and leaves
/// the table as it was.
class TSimpleUpsertExecutor : public TDBWriteExecutor {
public:
  TSimpleUpsertExecutor();
  ~TSimpleUpsertExecutor() override;

  /// Refuses a destination without its update key among the fields: the UPDATE would change
  /// every row of the table.
  void Prepare() override;
  void Finish() override;
  void WriteRow(int rowIndex) override;
  void SetValue(int rowIndex, int column, std::string value) override;
  void SetNull(int rowIndex, int column) override;
  /// Begins a row of NULLs; a row begun before and never written leaves nothing behind.
  void BeginRow() override;

private:
  /// Runs statement; gives the rows it matched. Raises with the server's warning when it raised one.
  std::int64_t Run(const std::string& statement);
  void WriteUpsert();

  std::string FUpdateTemplate;
  std::string FInsertTemplate;
  TRowLiterals FRow;
  /// The row's values as given, for the rejected-rows line of a row lost with the connection.
  TRecordList FRecordList;
  dac::Query FRowQuery;
  /// The statement that ran last, for the message of a failure.
  std::string FStatement;
};
