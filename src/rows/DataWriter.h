#pragma once

#include "formats/SampleRows.h"

#include "platform/dac/StoredNumber.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"

#include <cstdint>
#include <string>

class TTableStruct;

/// Raised by Write for a record whose update found no row of the target: nothing was written
/// for it and nothing failed, so it is counted apart, neither written nor rejected.
class ENoRowMatched : public rtl::Exception {
public:
  ENoRowMatched() : rtl::Exception("matched no row of the target") {}
};

/// Abstract row writer. Calling order the converter relies on: BeforeWork; per record
/// BeginRecord, SetValue or SetNull for each column (column k receives the reader's column k), Write;
/// after a failing Write in batch mode GetFailedRowCount, GetErrorText and GetFailedRowsText;
/// after the last record WriteRest when IsBatchMode, then AfterWork. Before all that the
/// convert item may call InitBySourceTableStruct and ReadSourceSample when the writer asks.
///
/// A failing Write or AfterWork whose GetFailedRowCount is above 0 also in row-by-row mode
/// lost rows that earlier Writes had written (a failed commit): those rows are the rejected
/// ones, with GetErrorText and GetFailedRowsText, in place of the one current record.
///
/// A Write, WriteRest or AfterWork that raises rtl::EConnectionLost accounts for every row it
/// handed to the server since its last commit that succeeded, the current record among them,
/// and for nothing else: GetFailedRowCount rows certainly not stored (rejected) and
/// GetInDoubtRowCount rows whose commit was on its way (rtl::ECommitInDoubt), each with their
/// lines. Ending a writer whose connection was lost always fails that way, with the count of
/// the rows that ending lost; it never reports success.
class TDataWriter {
public:
  TDataWriter() = default;
  virtual ~TDataWriter() = default;
  TDataWriter(const TDataWriter&) = delete;
  TDataWriter& operator=(const TDataWriter&) = delete;

  /// Destination field names in write order.
  virtual const rtl::StringList& GetFieldNames() const = 0;
  virtual void BeforeWork();
  virtual void AfterWork();
  virtual void BeginRecord();
  /// Puts the text of destination column (0-based) into the current record.
  virtual void SetValue(int column, std::string value);
  /// SetValue of a text the reader still holds: a writer keeps a copy only where it must. number
  /// is what the source stored for it (see TDataReader::FilteredNumber), for a writer that binds
  /// numbers to use instead of reading the text again. By default SetValue of a copy.
  virtual void SetReadValue(int column, std::string_view value, const dac::StoredNumber& number);
  /// Puts NULL into destination column (0-based) of the current record. A writer whose
  /// destination cannot hold NULL writes the empty text.
  virtual void SetNull(int column);
  virtual void Write();
  /// True when records are written in batches, so that a failing Write concerns a whole batch.
  virtual bool IsBatchMode() const;
  /// The rows of the last failed batch or commit in rejected-rows form.
  virtual const std::string& GetFailedRowsText() const;
  virtual std::string GetErrorText() const;
  /// Rows of the last failed batch or commit that could not be written.
  virtual std::int64_t GetFailedRowCount() const;
  /// Rows of the last lost connection whose commit was on its way: maybe stored, maybe not.
  virtual std::int64_t GetInDoubtRowCount() const;
  /// Those rows in rejected-rows form, to be checked rather than loaded again.
  virtual const std::string& GetInDoubtRowsText() const;
  /// In batch mode, the rows of the last failed Write, WriteRest or AfterWork whose update matched
  /// no row of the target (ENoRowMatched when no row failed), and their lines with the reason.
  virtual std::int64_t GetUnmatchedRowCount() const;
  virtual const std::string& GetUnmatchedRowsText() const;
  /// Writes the records still buffered after the last record.
  virtual void WriteRest();
  /// In batch mode, rows given to Write whose outcome is not known yet: sent without waiting for
  /// the server, or held to go with later ones. None by default.
  virtual std::int64_t GetRowsAwaitingOutcome() const;
  /// Learns the outcome of those rows: raises as a failing Write does for the rows of theirs it
  /// could not write. Nothing by default.
  virtual void SettleRows();
  /// In batch mode, how many more rows may fail before the error limit stops the item; negative:
  /// no limit. A writer that sends rows before the outcome of earlier ones is known sends no row
  /// given to Write after a batch whose failed rows pass it: those rows are given back, unwritten.
  virtual void SetRowsAllowedToFail(std::int64_t rows);
  /// The rows the last failing Write, SettleRows or WriteRest gave back: the last ones given to
  /// Write, which the error limit stops the item before, as if they had never been read.
  virtual std::int64_t GetRowsGivenBack() const;
  /// One line naming the destination.
  virtual std::string GetDescription() const;
  /// What the user must know once BeforeWork has begun the destination (such as that it emptied
  /// the table, or that its file needs converting before use), for the run log; empty when there
  /// is nothing worth telling.
  virtual std::string GetBeforeWorkNotice() const;
  virtual bool NeedInitBySourceTableStruct() const;
  /// Takes field names and types from the source's structure.
  virtual void InitBySourceTableStruct(const TTableStruct& source);
  virtual bool NeedReadSourceSample() const;
  virtual void ReadSourceSample(const TSampleRows& samples);

  /// "DataWriter class " + class name + CR LF + " Desc: " + GetDescription().
  std::string GetClassDescription() const;
  int GetFieldCount() const;
};
