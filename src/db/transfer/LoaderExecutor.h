#pragma once

#include "db/transfer/DBWriteExecutor.h"
#include "db/transfer/RecordList.h"
#include "db/transfer/ValueBinding.h"
#include "platform/dac/BackgroundLoader.h"
#include "platform/dac/FieldType.h"
#include "platform/dac/MemTable.h"

#include <array>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// Collects rows in an in-memory table and hands every block of 2000 rows to the bulk loader,
/// which loads a block whole or not at all. A block the loader refuses rejects all its rows, in
/// the form they were given. The rows of a block are counted here, not by the writer's row
/// index, which starts again with every item.
///
/// Full blocks are loaded in order by a background loader while the next ones are collected,
/// so that reading and converting rows does not wait for the server, nor the server for them.
/// The outcome of a block is therefore reported with a later call that hands over a block, or
/// with WriteRest, which loads the rest and waits for every load: after it all rows given are
/// judged. Between WriteRow calls only the loader uses the connection; WriteRest and Finish
/// leave it idle. After a lost connection nothing more is sent: the blocks waiting for their
/// load are lost with it.
class TLoaderExecutor : public TDBWriteExecutor {
public:
  TLoaderExecutor();
  ~TLoaderExecutor() override;

  void SetQuery(dac::Query& query, dac::Connection& connection) override;
  /// Refuses load types that update rows; defines the in-memory tables after the destination.
  void Prepare() override;
  /// Loads the rows still collected, then closes the in-memory tables.
  void Finish() override;
  void WriteRow(int rowIndex) override;
  void SetValue(int rowIndex, int column, std::string value) override;
  void SetNull(int rowIndex, int column) override;
  /// Begins an empty record; one begun before and never written is dropped.
  void BeginRow() override;
  /// Loads the rows collected since the last block and waits for every load, so that an item's
  /// rows are counted with it.
  void WriteRest() override;

  static constexpr int kBlockRows = 2000;

private:
  /// Rows collected for one load: the in-memory table and the values as they were given, for the
  /// rejected-rows lines of a refused block.
  struct TBlock {
    dac::MemTable Table;
    TRecordList Records;
    int Rows = 0;
    /// The writer's indexes of its first and last row, "first-last".
    std::string Range;
  };

  void DefineFields();
  /// A date of a column whose statements would read it with the column's format: read here.
  void BindFormattedDate(int column, std::string_view value, dac::Value& field);
  /// Names the collected block's rows and queues it for its load.
  void HandOver();
  /// Judges the blocks loaded so far, waiting for loads until a block is free to collect the
  /// next rows, or (all) until every block handed over is loaded.
  void SettleLoads(bool all);
  void Judge(const dac::BackgroundLoader::Loaded& load, std::vector<TBlock*>& unsent);
  /// The block whose table table is.
  TBlock& BlockOf(const dac::MemTable& table);
  void RejectBlock(TBlock& block, const std::exception_ptr& failure);
  /// The connection went while block was being loaded; the blocks unsent were never sent.
  void LoseBlocks(TBlock& block, const std::exception_ptr& failure, const std::vector<TBlock*>& unsent);
  /// The block's rows count as rejected, or as in doubt.
  void CountBlockRows(const TBlock& block, bool inDoubt);
  /// Empties the block and makes it free for new rows.
  void FreeBlock(TBlock& block);
  /// Raises "Write error at index: " naming the blocks refused since the call began.
  void RaiseRefusedBlocks();

  std::unique_ptr<dac::BackgroundLoader> FLoader;
  /// One collects rows while the others wait for their load or are loaded.
  std::array<TBlock, 3> FBlocks;
  TBlock* FFilling = nullptr;
  std::vector<TBlock*> FFree;
  std::vector<dac::FieldType> FFieldTypes;
  std::vector<TBindKind> FBindKinds;
  /// Per column: its dates are read with the column's format here, the load reads no expression.
  std::vector<bool> FReadsDates;
  /// The ranges of the blocks refused since the call began.
  std::string FRefusedRanges;
};
