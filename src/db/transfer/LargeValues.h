#pragma once

#include "db/transfer/RecordList.h"

#include <cstddef>
#include <string_view>

// Large values on their way through a write strategy: kept for a replay and bound to the statement
// without copies of their bytes.

/// A kept value at least this large is bound by reference to the bytes its record holds or borrows
/// instead of a copy of them. Bytes of that size live on the heap, where they stay while the
/// record list grows.
inline constexpr std::size_t kReferredValueBytes = std::size_t{64} << 10;
/// A read value at least this large is borrowed from its reader rather than copied: the strategy
/// is done with it (sent, replayed, rejected) before the reader moves on.
inline constexpr std::size_t kBorrowedValueBytes = std::size_t{4} << 20;

/// Whether a value as its record keeps it is bound by reference to its bytes.
inline bool IsReferredValue(std::string_view kept) { return kept.size() >= kReferredValueBytes; }
inline bool IsBorrowedValue(std::string_view value) { return value.size() >= kBorrowedValueBytes; }

/// Keeps a value its reader holds in the current record of records, a copy or borrowed, and gives
/// it as kept.
inline std::string_view KeepReadValue(TRecordList& records, int column, std::string_view value) {
  if (IsBorrowedValue(value)) return records.BorrowValue(column, value);
  return records.AssignValue(column, value);
}
