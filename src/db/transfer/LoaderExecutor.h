#pragma once

#include "db/transfer/DBWriteExecutor.h"
#include "db/transfer/RecordList.h"
#include "db/transfer/ValueBinding.h"
#include "platform/dac/FieldType.h"
#include "platform/dac/MemTable.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dac {
class Loader;
} // namespace dac

/// Collects rows in an in-memory table and hands every block of 2000 rows to the bulk loader,
/// which loads a block whole or not at all. A block the loader refuses rejects all its rows, in
/// the form they were given. The rows of a block are counted here, not by the writer's row
/// index, which starts again with every item.
class TLoaderExecutor : public TDBWriteExecutor {
public:
  TLoaderExecutor();
  ~TLoaderExecutor() override;

  void SetQuery(dac::Query& query, dac::Connection& connection) override;
  /// Refuses load types that update rows; defines the in-memory table after the destination.
  void Prepare() override;
  /// Loads the rows still collected, then closes the in-memory table.
  void Finish() override;
  void WriteRow(int rowIndex) override;
  void SetValue(int rowIndex, int column, std::string value) override;
  void SetNull(int rowIndex, int column) override;
  /// Begins an empty record; one begun before and never written is dropped.
  void BeginRow() override;
  /// Loads the rows collected since the last block, so that an item's rows are counted with it.
  void WriteRest() override;

  static constexpr int kBlockRows = 2000;

private:
  void DefineFields();
  /// A date of a column whose statements would read it with the column's format: read here.
  void BindFormattedDate(int column, std::string_view value, dac::Value& field);
  void LoadBlock();

  std::unique_ptr<dac::Loader> FLoader;
  dac::MemTable FVirtualTable;
  /// The values as they were given, for the rejected-rows lines of a refused block.
  TRecordList FRecordList;
  std::vector<dac::FieldType> FFieldTypes;
  std::vector<TBindKind> FBindKinds;
  /// Per column: its dates are read with the column's format here, the load reads no expression.
  std::vector<bool> FReadsDates;
  /// Rows written into the in-memory table since the last load.
  int FRowsInBlock = 0;
};
