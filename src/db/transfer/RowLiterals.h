#pragma once

#include "db/transfer/ValueBinding.h"
#include "platform/dac/FieldType.h"
#include "platform/dac/Value.h"

#include <string>
#include <string_view>
#include <vector>

namespace dac {
class Connection;
} // namespace dac

class TSqlCreator;

/// The SQL literals of one row, for strategies that send values inside the statement text. Each
/// value is converted by its column's converter as a bound value would be, then spelled by the
/// session, which escapes as its sql_mode reads literals. The builder and connection are not
/// owned.
class TRowLiterals {
public:
  void Prepare(TSqlCreator& sqlCreator, dac::Connection& connection, int columns);
  /// Every column NULL again, for the next row.
  void Reset();
  /// Raises EConvertError naming column, value and reason for a value the column cannot hold.
  void Set(int column, std::string_view value);
  void SetNull(int column);
  const std::vector<std::string>& Literals() const noexcept { return FLiterals; }

private:
  TSqlCreator* FSqlCreator = nullptr;
  dac::Connection* FConnection = nullptr;
  std::vector<dac::FieldType> FFieldTypes;
  std::vector<TBindKind> FBindKinds;
  std::vector<std::string> FLiterals;
  dac::Value FBound;
};
