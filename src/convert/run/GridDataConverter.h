#pragma once

#include "rows/IterativeConverter.h"

#include <cstdint>
#include <exception>
#include <string>

class TBadFileCreator;
class TConvertItem;
class TDataReader;
class TDataWriter;
class ENoRowMatched;

/// The converter of this system: prepares the item through the session's convert item, opens
/// its reader, lets its writer begin, copies every record column by column, sends rejected rows
/// to the item's rejected-rows file and ends the writer.
///
/// A writer that was begun is ended on every road. When the item fails after the writer began,
/// the buffered rows are still written and, when the writer is due to end in this item, it is
/// ended, both counted, before the rejected-rows file closes; the failure then goes on. Rows a
/// writer reports lost (a failed batch, a failed commit) are counted as rejected with the
/// writer's text and lines, in place of the current record. A failing final commit that lost
/// rows leaves the item "Partly"; one that names no lost rows fails the item.
///
/// In an N-to-1 run the items share one writer: the first item that runs begins it, once per
/// run, and it is ended once: in the item marked last (converted, skipped or failed), in the
/// item during which Stop was pressed, else by EndRun. StartRun begins the bookkeeping afresh.
class TGridDataConverter : public TIterativeConverter {
public:
  /// The session's convert item; not owned.
  explicit TGridDataConverter(TConvertItem& convertItem);
  ~TGridDataConverter() override;

  /// Converts the items of another session from now on; not owned. Counters and the stop flag
  /// stay as they are.
  void SetConvertItem(TConvertItem& convertItem);

  /// What ending the shared writer at the end of a run reported: the rows it lost.
  struct TRunEndReport {
    std::int64_t FailedRows = 0;
    std::int64_t InDoubtRows = 0;
    std::string ErrorText;
    /// The lost rows in rejected-rows form.
    std::string FailedRowsText;
  };

  /// A run of items begins: a Stop of the previous run is forgotten, no writer is open yet and
  /// the N-to-1 destination is prepared again.
  void StartRun();
  /// A run ended: a shared writer still open is ended. Its lost rows are reported; a failure
  /// that lost no rows raises.
  TRunEndReport EndRun();

protected:
  void Init() override;
  void StartConvert() override;
  void AfterConvertAll() override;
  void EndConvert() override;
  void Finish() override;
  std::string RejectedRowsPlace() const override;
  bool SkipItem() override;
  bool HasNext() override;
  void Next() override;
  void ConvertOneRecord() override;
  bool IsTotalUnknown() override;
  void CalcTotalRows() override;

  void HandleReadError(const std::exception& error);
  void HandleSetValueError(const std::exception& error, int column, std::string_view value);
  void HandleWriteError(const std::exception& error);
  /// The record's update found no row: counted apart, and its line goes to the rejected-rows
  /// file with the reason.
  void HandleUnmatchedRow(const ENoRowMatched& unmatched);
  void SetupNeedDebugOnRecordLevel();

private:
  bool IsNTo1Item() const;
  /// Tells in the run log, once per output the writer began, what its notice says.
  void ReportBeforeWorkNotice();
  /// The item is the one that ends the open writer: not N-to-1, marked last, or stopped.
  bool ShouldEndWriterInItem() const;
  /// WriteRest of a batch writer; its failure rejects the rows it concerns. A lost connection
  /// is counted and raised.
  void WriteRestAndCount();
  /// AfterWork of the open writer, counting the rows it lost. True when it ended well; false
  /// when it lost rows (counted); raises a failure that names no lost rows and, counted, a lost
  /// connection.
  bool EndWriterAndCount();
  /// Counts the rows a writer reports lost with its connection and their lines.
  void CountLostConnectionRows(const TDataWriter& writer);
  /// The item failed: what the normal road would still have done with the open writer.
  void EndWriterAfterFailure() noexcept;
  /// Ends a writer whose connection was lost only to free what it holds: its rows were counted
  /// when the connection went.
  void ReleaseLostWriter() noexcept;

  TConvertItem* FConvertItem;
  int FColumnCount = 0;
  TDataReader* FDataReader = nullptr;
  TDataWriter* FDataWriter = nullptr;
  TBadFileCreator* FBadFileCreator = nullptr;

  /// The writer that was begun and not yet ended (the shared one of an N-to-1 run).
  TDataWriter* FOpenWriter = nullptr;
  /// The N-to-1 writer of this run was begun; it is not begun again in the run.
  bool FNTo1Begun = false;
  /// StartConvert began this item (the writer may hold its rows).
  bool FItemStarted = false;
  /// The buffered rows of this item still wait for WriteRest.
  bool FRestPending = false;
  /// The connection of the open writer was lost: the rows were counted when it happened.
  bool FConnectionLost = false;
  /// EndConvert completed: the item did not fail.
  bool FItemEnded = false;
  /// The item was skipped as empty.
  bool FSkipped = false;
};
