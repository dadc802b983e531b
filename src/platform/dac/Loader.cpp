/*
 * Checks that a table name is set and the table has fields, then has the session load the table
 * through ForStatement, which refuses while a hook or pump runs.
 */
#include "platform/dac/Loader.h"

#include "platform/dac/Connection.h"
#include "platform/dac/ConnectionCore.h"
#include "platform/dac/MemTable.h"
#include "platform/rtl/Exception.h"

namespace dac {

void Loader::LoadFromDataSet(const MemTable& table) {
  if (tableName_.empty()) throw rtl::EDatabaseError("Loader: no table name");
  if (table.Fields().empty()) throw rtl::EDatabaseError("Loader: the table has no fields");
  connection_->Core().ForStatement().BulkLoad(tableName_, table);
}

} // namespace dac
