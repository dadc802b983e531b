#include "db/MysqlWriter.h"

#include "db/SqlCreator.h"
#include "platform/rtl/Convert.h"

// ClassifyColumns runs first because HasBlobColumns only reads the flag that it sets. The load
// type matches in any letter case.
void TMysqlWriter::InitWriteMethod() {
  const std::string loadType = rtl::LowerCase(GetLoadType());
  FSqlCreator->ClassifyColumns();
  const bool insertsOnly = loadType == "append" || loadType == "replace";
  FWriteMethod = insertsOnly && !FSqlCreator->HasBlobColumns() ? WriteMethodBatchOperate : WriteMethodOneByOne;
}
