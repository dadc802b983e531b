/*
 * Checks how TBatchOperateExecutor::CalcBatchSize picks the rows per batch from a row's column
 * types. Integer, date and LOB columns weigh differently, and each weight has its own thresholds.
 */
#include "db/transfer/BatchOperateExecutor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using dac::FieldType;

std::vector<FieldType> Columns(int integers, int dates, int lobs) {
  std::vector<FieldType> types(static_cast<std::size_t>(integers), FieldType::ftInteger);
  types.insert(types.end(), static_cast<std::size_t>(dates), FieldType::ftDateTime);
  types.insert(types.end(), static_cast<std::size_t>(lobs), FieldType::ftMemo);
  return types;
}

TEST(BatchOperateExecutor, BatchSizeFallsWithTheWeightOfDateAndLargeObjectColumns) {
  struct Case {
    int integers, dates, lobs, rows;
  };
  // Worked thresholds: 19 integers still get 1000 rows and 20 drop to 800. 10 integers with 4 LOB
  // columns get 500. 10 LOB columns alone get 100.
  for (const Case& c :
       {Case{10, 3, 0, 1000}, Case{10, 0, 4, 500}, Case{0, 0, 10, 100}, Case{19, 0, 0, 1000}, Case{20, 0, 0, 800},
        Case{0, 12, 0, 800}, Case{25, 0, 0, 600}, Case{34, 0, 0, 500}, Case{35, 0, 0, 400}, Case{44, 0, 0, 300},
        Case{45, 0, 0, 200}, Case{49, 0, 0, 200}, Case{0, 25, 0, 100}, Case{1, 0, 0, 1000}}) {
    SCOPED_TRACE(std::to_string(c.integers) + " integers, " + std::to_string(c.dates) + " dates, " +
                 std::to_string(c.lobs) + " LOBs");
    EXPECT_EQ(TBatchOperateExecutor::CalcBatchSize(Columns(c.integers, c.dates, c.lobs)), c.rows);
  }
  // A timestamp, a blob and a var-bytes column together are expected to keep the full 1000 rows.
  EXPECT_EQ(TBatchOperateExecutor::CalcBatchSize({FieldType::ftTimeStamp, FieldType::ftBlob, FieldType::ftVarBytes}),
            1000);
}

} // namespace
