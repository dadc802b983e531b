/*
 * Binds the conversion factory and every statement to the object factory's one connection on the
 * target schema.
 */
#include "MysqlTargetSide.h"

#include "platform/dac/Connection.h"

namespace converttest {

MysqlTargetSide::MysqlTargetSide() { convertFactory_.SetConnection(factory_->GetConnection()); }

// Runs on the factory's shared connection, not on a separate one from Connect().
void MysqlTargetSide::Exec(const std::string& sql) { factory_->GetConnection().ExecSQL(sql); }

} // namespace converttest
