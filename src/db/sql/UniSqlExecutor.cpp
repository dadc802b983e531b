#include "db/sql/UniSqlExecutor.h"

#include "base/ConnectionText.h"
#include "base/Log.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Script.h"
#include "platform/rtl/Exception.h"

TUniSqlExecutor::TUniSqlExecutor() = default;

TUniSqlExecutor::~TUniSqlExecutor() = default;

void TUniSqlExecutor::SetConnection(dac::Connection& connection) {
  FConnection = &connection;
  FScript = std::make_unique<dac::Script>(connection);
  FScript->OnError = [this](const std::string&, const rtl::EDatabaseError&) {
    FSuccess = false;
    return dac::ScriptErrorAction::Fail;
  };
  FScript->AfterExecute = [this](const std::string&, std::int64_t) { ++FExecuted; };
}

bool TUniSqlExecutor::Execute(const std::string& sql) {
  TLog::GetDefaultLogger().Debug(sql);
  if (!FScript) throw rtl::Exception("TUniSqlExecutor.Execute: no connection");
  FSuccess = true;
  FExecuted = 0;
  FScript->SetSQL(sql);
  FScript->Execute();
  ReopenDBFConnection(*FConnection);
  return FSuccess;
}
