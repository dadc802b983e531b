#include "MysqlTargetSide.h"

#include "db/DBGlobalStore.h"
#include "platform/dac/Connection.h"

namespace converttest {

MysqlTargetSide::MysqlTargetSide() {
  convertFactory_.SetConnection(factory_->GetConnection());
  TDBGlobalStore::TargetDBObjectFactory = factory_.get();
  TargetDBConvertObjectFactory = &convertFactory_;
}

MysqlTargetSide::~MysqlTargetSide() {
  TDBGlobalStore::TargetDBObjectFactory = nullptr;
  TargetDBConvertObjectFactory = nullptr;
}

void MysqlTargetSide::Exec(const std::string& sql) { factory_->GetConnection().ExecSQL(sql); }

} // namespace converttest
