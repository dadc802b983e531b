#pragma once

#include "rows/IterativeConverter.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

class ENoRowMatched;
class TDataReader;
class TDataWriter;
class TRejectedRows;

/// The record loop of an item: begins the writer, copies every record of the reader column by
/// column, counts each record taken as written, rejected, in doubt or unmatched (the records not
/// taken stay unread), sends rejected rows to the item's rejected-rows place and ends the writer.
///
/// A writer that was begun is ended on every road. When the item fails after the writer began,
/// the buffered rows are still written and, when the writer is due to end in this item, it is
/// ended, both counted, before the rejected-rows place closes; the failure then goes on. Rows a
/// writer reports lost (a failed batch, a failed commit) are counted as rejected with the
/// writer's text and lines, in place of the current record. A failing final commit that lost
/// rows leaves the item "Partly"; one that names no lost rows fails the item. Rows a writer
/// loses with its connection are counted as rejected or in doubt; those in doubt are named in
/// the log.
///
/// The items of a run may share one writer (SharesWriter): the first item that runs begins it,
/// once per run, and it is ended once: in the item marked last (converted, skipped or failed),
/// in the item during which Stop was pressed, else by EndRun. StartRun begins the bookkeeping
/// afresh.
class TRowConverter : public TIterativeConverter {
public:
  /// Copies reader to writer and the rejected rows to rejectedRows when given; none is owned.
  /// More rejected rows than errorsToAllow stop the loop (0 = no limit).
  TRowConverter(TDataReader& reader, TDataWriter& writer, TRejectedRows* rejectedRows = nullptr,
                std::int64_t errorsToAllow = 0, TClock& clock = SystemClock());
  ~TRowConverter() override;

  /// What ending the shared writer at the end of a run reported: the rows it lost.
  struct TRunEndReport {
    std::int64_t FailedRows = 0;
    std::int64_t InDoubtRows = 0;
    std::string ErrorText;
    /// The lost rows in rejected-rows form.
    std::string FailedRowsText;
  };

  /// A run of items begins: a Stop of the previous run is forgotten and no writer is open yet.
  void StartRun();
  /// A run ended: a shared writer still open is ended. Its lost rows are reported; a failure
  /// that lost no rows raises.
  TRunEndReport EndRun();

protected:
  /// For a subclass that sets the reader, the writer and the rejected-rows place in its Init.
  explicit TRowConverter(TClock& clock);

  /// The item begins, then the reader opens.
  void Init() override;
  void StartConvert() override;
  void AfterConvertAll() override;
  void EndConvert() override;
  void Finish() override;
  std::string RejectedRowsPlace() const override;
  bool HasNext() override;
  void Next() override;
  void ConvertOneRecord() override;
  bool IsTotalUnknown() override;
  void CalcTotalRows() override;

  /// The item writes through the writer all items of its run share.
  virtual bool SharesWriter() const;
  /// The item is the last of its run to use the shared writer.
  virtual bool IsLastSharingItem() const;

  /// An item begins: nothing of it is done or counted yet.
  void BeginItem();
  /// The item is skipped as empty. It still ends the shared writer that earlier items of its
  /// run began when it is due to; what that ending loses counts in this item.
  void SkipItemEndingWriter();

  TDataReader* FDataReader = nullptr;
  TDataWriter* FDataWriter = nullptr;
  /// Set only once the place is ready for the item's reader.
  TRejectedRows* FRejectedRows = nullptr;
  int FColumnCount = 0;

private:
  /// How far the current item went; a failure leaves the stage where the item was.
  enum class TItemStage {
    /// Init: the reader, the writer and the rejected-rows place are being set up.
    Preparing,
    /// Skipped as empty.
    Skipped,
    /// StartConvert began the item: a shared writer may already hold rows of earlier items.
    Starting,
    /// The writer is begun; the buffered rows of this item still wait for WriteRest.
    Copying,
    /// Every record was handed to the writer.
    Copied,
    /// EndConvert completed: the item did not fail.
    Ended,
    /// The connection of the open writer was lost: its rows were counted when it happened.
    ConnectionLost,
  };

  void HandleReadError(const std::exception& error);
  void HandleSetValueError(const std::exception& error, int column, std::string_view value);
  /// Rejects the current record by reject once the rows written before it have their outcome,
  /// which comes first in the counts and in the rejected-rows place. When that outcome passes the
  /// error limit, the loop stops before the record: it is given back instead.
  template <typename Reject> void RejectAfterSettling(Reject reject);
  /// Learns the outcome of the rows the writer has not answered for yet, and counts it.
  void SettleRows();
  /// Counts the current record as rejected, with its line in the rejected-rows place.
  void RejectCurrentRow(const std::string& text, const std::exception& error);
  void HandleWriteError(const std::exception& error);
  /// The record's update found no row: counted apart, and its line goes to the rejected-rows
  /// place with the reason.
  void HandleUnmatchedRow(const ENoRowMatched& unmatched);
  /// Runs a write of the writer: an unmatched row is counted apart, a lost connection counts the
  /// rows on their way and goes on up, any other failure is logged by logFailure and counted.
  template <typename Write, typename LogFailure> void WriteCounted(Write write, LogFailure logFailure);
  /// Counts the rows of a batch the writer reports unmatched, and sends their lines on.
  void CountUnmatchedRows(const TDataWriter& writer);
  /// Tells in the run log, once per output the writer began, what its notice says.
  void ReportBeforeWorkNotice();
  /// StartConvert began the item, whatever came after.
  bool HasStarted() const;
  /// The item is the one that ends the open writer: not sharing, marked last, or stopped.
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
  /// Counts the rows the writer names rejected (with their lines), unmatched and in doubt.
  void CountWriterRows(const TDataWriter& writer);
  /// Counts the rows in doubt the writer names and names them in the log.
  void CountInDoubtRows(const TDataWriter& writer);
  /// The item failed: what the normal road would still have done with the open writer.
  void EndWriterAfterFailure() noexcept;
  /// Ends a writer whose connection was lost only to free what it holds: its rows were counted
  /// when the connection went.
  void ReleaseLostWriter() noexcept;

  TItemStage FStage = TItemStage::Preparing;
  /// The writer that was begun and not yet ended (the shared one of a run).
  TDataWriter* FOpenWriter = nullptr;
  /// The shared writer of this run was begun: it is not begun again in the run, even once ended.
  bool FSharedWriterBegun = false;
};
