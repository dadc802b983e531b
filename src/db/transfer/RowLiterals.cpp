#include "db/transfer/RowLiterals.h"

#include "db/sql/SqlCreator.h"
#include "platform/dac/Connection.h"

namespace {

constexpr std::string_view kNullLiteral = "NULL";

} // namespace

void TRowLiterals::Prepare(TSqlCreator& sqlCreator, dac::Connection& connection, int columns) {
  FSqlCreator = &sqlCreator;
  FConnection = &connection;
  FFieldTypes.clear();
  FBindKinds.clear();
  for (int i = 0; i < columns; ++i) {
    FFieldTypes.push_back(sqlCreator.GetFieldType(i));
    FBindKinds.push_back(BindKindOf(FFieldTypes.back()));
  }
  FLiterals.assign(static_cast<std::size_t>(columns), std::string(kNullLiteral));
}

void TRowLiterals::Reset() {
  for (std::string& literal : FLiterals) literal.assign(kNullLiteral);
}

void TRowLiterals::Set(int column, std::string_view value) {
  const auto i = static_cast<std::size_t>(column);
  BindColumnValue(FSqlCreator->GetConverter(column), FBindKinds[i], FFieldTypes[i], value, FBound);
  FLiterals[i] = FConnection->Literal(FBound);
  FBound.SetNull();
}

void TRowLiterals::SetNull(int column) { FLiterals[static_cast<std::size_t>(column)].assign(kNullLiteral); }
