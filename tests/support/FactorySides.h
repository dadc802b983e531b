#pragma once

#include "db/DBObjectFactory.h"
#include "support/MysqlSchema.h"
#include "support/TestServices.h"

#include <memory>
#include <string>

namespace dbtest {

/// A SQLite side on that database file (created when missing), connected.
std::unique_ptr<TDBObjectFactory> SqliteSide(const std::string& file);
/// A MySQL side of the low-privilege user on the schema, connected.
std::unique_ptr<TDBObjectFactory> MysqlSide(const testsupport::MysqlSchema& schema);
/// Connects a MySQL side again, now through the side's SSH tunnel over the server (its key
/// accepted), forwarding from the first free port from firstLocalPort on, as the logon dialog does.
void ReconnectThroughSsh(TDBObjectFactory& side, const testsupport::SshServer& ssh, int firstLocalPort);

} // namespace dbtest
