#include "db/transfer/RowLiterals.h"

#include "db/sql/SqlCreator.h"
#include "platform/dac/Connection.h"

namespace {

constexpr std::string_view kNullLiteral = "NULL";
/// A literal's storage beyond this is given back with the row, so one large value does not stay
/// held for the rest of a run.
constexpr std::size_t kKeptCapacity = std::size_t{64} << 10;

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
  for (std::string& literal : FLiterals) {
    if (literal.capacity() > kKeptCapacity) std::string().swap(literal);
    literal.assign(kNullLiteral);
  }
}

void TRowLiterals::Set(int column, std::string_view value) {
  const auto i = static_cast<std::size_t>(column);
  BindColumnValue(FSqlCreator->GetConverter(column), FBindKinds[i], FFieldTypes[i], value, FBound);
  // Spelled into the literal's own storage, which stays from row to row.
  FLiterals[i].clear();
  FConnection->AppendLiteral(FBound, FLiterals[i]);
  FBound.SetNull();
}

void TRowLiterals::SetNull(int column) { FLiterals[static_cast<std::size_t>(column)].assign(kNullLiteral); }
