#pragma once

#include "db/DBObjectFactory.h"
#include "support/MysqlSchema.h"

#include <memory>
#include <string>

namespace dbtest {

/// A SQLite side on that database file (created when missing), connected.
std::unique_ptr<TDBObjectFactory> SqliteSide(const std::string& file);
/// A MySQL side of the low-privilege user on the schema, connected.
std::unique_ptr<TDBObjectFactory> MysqlSide(const testsupport::MysqlSchema& schema);

} // namespace dbtest
