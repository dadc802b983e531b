#pragma once

#include "db/DBConvertObjectFactory.h"
#include "db/DBObjectFactory.h"
#include "support/TempDir.h"

#include <string>

namespace converttest {

/// The source side of a task on a SQLite file in a temporary folder (or, asked for, the target
/// side): its object factory, connected, and its conversion factory, both published process-wide
/// as the application object publishes them, and withdrawn again at the end.
class SqliteSourceSide {
public:
  enum class Role { Source, Target };
  explicit SqliteSourceSide(Role role = Role::Source);
  ~SqliteSourceSide();
  SqliteSourceSide(const SqliteSourceSide&) = delete;
  SqliteSourceSide& operator=(const SqliteSourceSide&) = delete;

  /// Runs statements on the source database.
  void Exec(const std::string& sql);
  /// A file of that name in the test's temporary folder.
  std::string File(const std::string& name) const { return dir_.File(name); }
  TDBObjectFactory& Factory() { return factory_; }

private:
  void Publish(TDBObjectFactory* factory, TDBConvertObjectFactory* convertFactory) const;

  testsupport::TempDir dir_;
  TDBObjectFactory factory_{"SQLite"};
  TDBConvertObjectFactory convertFactory_;
  Role role_;
};

} // namespace converttest
