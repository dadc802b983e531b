#pragma once

#include "db/DBConvertObjectFactory.h"
#include "db/DBObjectFactory.h"
#include "support/FactorySides.h"
#include "support/MysqlSchema.h"

#include <memory>
#include <string>

namespace converttest {

/// The target side of a task on a schema of its own on the private MariaDB: its object factory,
/// connected with the schema as database, and its conversion factory.
class MysqlTargetSide {
public:
  MysqlTargetSide();
  MysqlTargetSide(const MysqlTargetSide&) = delete;
  MysqlTargetSide& operator=(const MysqlTargetSide&) = delete;

  /// Runs a statement on the target schema.
  void Exec(const std::string& sql);
  const std::string& Schema() const { return schema_.Name(); }
  /// A connection of its own to the target schema, connected.
  dac::Connection Connect() const { return schema_.Connect(); }
  TDBObjectFactory& Factory() { return *factory_; }
  TDBConvertObjectFactory& ConvertFactory() { return convertFactory_; }

private:
  testsupport::MysqlSchema schema_;
  // Made connected, so that everything the factory holds works on that connection.
  std::unique_ptr<TDBObjectFactory> factory_ = dbtest::MysqlSide(schema_);
  TDBConvertObjectFactory convertFactory_;
};

} // namespace converttest
