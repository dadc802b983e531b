#pragma once

#include "db/DBSides.h"

namespace converttest {

/// The sides of a task made of a test's source and target side (SqliteSourceSide,
/// MysqlTargetSide), as a session factory takes them.
template <typename Source, typename Target>
TDBSides SidesOf(Source& source, Target& target) {
  return {&source.Factory(), &source.ConvertFactory(), &target.Factory(), &target.ConvertFactory()};
}

/// A task with a source side only.
template <typename Source>
TDBSides SourceSideOf(Source& source) {
  return {&source.Factory(), &source.ConvertFactory(), nullptr, nullptr};
}

/// A task with a target side only.
template <typename Target>
TDBSides TargetSideOf(Target& target) {
  return {nullptr, nullptr, &target.Factory(), &target.ConvertFactory()};
}

} // namespace converttest
