#pragma once

#include "db/UniDBWriter.h"

#include <memory>
#include <string>
#include <string_view>

namespace dbtest {

/// A database writer that uses the given write method whatever the target, load type and
/// columns, so that each strategy can run against any table.
class WriterOfMethod : public TUniDBWriter {
public:
  explicit WriterOfMethod(std::string_view writeMethod) : FForcedMethod(writeMethod) {}

protected:
  void InitWriteMethod() override { FWriteMethod = FForcedMethod; }

private:
  std::string FForcedMethod;
};

} // namespace dbtest
