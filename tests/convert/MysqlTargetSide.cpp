#include "MysqlTargetSide.h"

#include "db/DBGlobalStore.h"
#include "platform/dac/Connection.h"

namespace converttest {

MysqlTargetSide::MysqlTargetSide() {
  dac::Connection& connection = factory_.GetConnection();
  connection = schema_.NewConnection();
  connection.Connect();
  convertFactory_.SetConnection(connection);
  TDBGlobalStore::TargetDBObjectFactory = &factory_;
  TargetDBConvertObjectFactory = &convertFactory_;
}

MysqlTargetSide::~MysqlTargetSide() {
  TDBGlobalStore::TargetDBObjectFactory = nullptr;
  TargetDBConvertObjectFactory = nullptr;
}

void MysqlTargetSide::Exec(const std::string& sql) { factory_.GetConnection().ExecSQL(sql); }

} // namespace converttest
