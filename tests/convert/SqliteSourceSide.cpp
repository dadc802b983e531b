#include "SqliteSourceSide.h"

#include "db/DBGlobalStore.h"
#include "db/sql/UniSqlExecutor.h"
#include "platform/dac/Connection.h"

#include <stdexcept>

namespace converttest {

SqliteSourceSide::SqliteSourceSide() {
  dac::Connection& connection = factory_.GetConnection();
  connection.SetDatabase(dir_.File("source.db"));
  connection.SetSpecificOption("ForceCreateDatabase", "True");
  connection.Connect();
  convertFactory_.SetConnection(connection);
  TDBGlobalStore::SourceDBObjectFactory = &factory_;
  SourceDBConvertObjectFactory = &convertFactory_;
}

SqliteSourceSide::~SqliteSourceSide() {
  TDBGlobalStore::SourceDBObjectFactory = nullptr;
  SourceDBConvertObjectFactory = nullptr;
}

void SqliteSourceSide::Exec(const std::string& sql) {
  if (!factory_.GetSqlExecutor().Execute(sql)) throw std::runtime_error("statement failed: " + sql);
}

} // namespace converttest
