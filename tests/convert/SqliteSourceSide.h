#pragma once

#include "db/DBConvertObjectFactory.h"
#include "db/DBObjectFactory.h"
#include "support/TempDir.h"

#include <string>

namespace converttest {

/// The source side of a task on a SQLite file in a temporary folder (or, asked for, the target
/// side): its object factory, connected, and its conversion factory.
class SqliteSourceSide {
public:
  enum class Role { Source, Target };
  explicit SqliteSourceSide(Role role = Role::Source);
  SqliteSourceSide(const SqliteSourceSide&) = delete;
  SqliteSourceSide& operator=(const SqliteSourceSide&) = delete;

  /// Runs statements on the source database.
  void Exec(const std::string& sql);
  /// A file of that name in the test's temporary folder.
  std::string File(const std::string& name) const { return dir_.File(name); }
  TDBObjectFactory& Factory() { return factory_; }
  TDBConvertObjectFactory& ConvertFactory() { return convertFactory_; }

private:
  testsupport::TempDir dir_;
  TDBObjectFactory factory_{"SQLite"};
  TDBConvertObjectFactory convertFactory_;
};

} // namespace converttest
