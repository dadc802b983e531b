/*
 * Runs one copy from a source query into a given writer the way a run's record loop does, and
 * reports what came of it. A row converter connects a table-kind reader and the writer, and
 * rejected rows go to an in-memory list. Error-level log lines are captured by an appender on the
 * default logger for the length of the copy. A lost connection ends the copy and is recorded in
 * the outcome instead of being raised. The counts are read from the converter's status after the
 * copy ends.
 */
#include "support/WriterCopy.h"

#include "base/log/Log.h"
#include "base/log/MemoryLogAppender.h"
#include "db/transfer/UniDBReader.h"
#include "platform/rtl/Exception.h"
#include "rows/RowConverter.h"
#include "support/MemoryRejectedRows.h"

namespace testsupport {

WriterCopyOutcome CopyThroughWriter(dac::Connection& source, const std::string& select, TDataWriter& writer,
                                    const std::function<void(std::int64_t record)>& afterRecord) {
  TUniDBReader reader;
  reader.SetConnection(source);
  reader.SetSourceKind("Table");
  reader.SetSql(select);
  MemoryRejectedRows rejected(reader);
  TRowConverter converter(reader, writer, &rejected);
  std::int64_t records = 0;
  // The counter is raised before each call, so the first progress report passes 1, the second 2,
  // and so on.
  if (afterRecord) converter.GetStatus().OnProgress = [&](TConvertStatus&) { afterRecord(++records); };
  TMemoryLogAppender errorLog;
  errorLog.SetLevelError();
  TLog::GetDefaultLogger().AddAppender(errorLog);
  WriterCopyOutcome outcome;
  try {
    converter.Execute();
  } catch (const rtl::EConnectionLost& e) {
    outcome.lost = true;
    // A commit in doubt is one kind of lost connection, so it is caught by the same handler and
    // told apart by its dynamic type.
    outcome.commitInDoubt = dynamic_cast<const rtl::ECommitInDoubt*>(&e) != nullptr;
    outcome.message = e.Message();
  }
  TLog::GetDefaultLogger().RemoveAppender(errorLog);
  const auto& status = converter.GetStatus();
  outcome.taken = converter.GetRecordCount();
  outcome.written = status.ConvertedRows;
  outcome.rejected = status.ErrorRows;
  outcome.inDoubt = status.InDoubtRows;
  outcome.rejectedText = rejected.Text();
  outcome.errorLog = errorLog.GetText();
  return outcome;
}

} // namespace testsupport
