#pragma once

#include "db/transfer/UniDBWriter.h"

#include <memory>
#include <string>
#include <string_view>

namespace dbtest {

/// A database writer of class Writer that uses the given write method whatever the target,
/// load type and columns, so that each strategy can run against any table.
template <class Writer>
class WriterOfMethodOn : public Writer {
public:
  explicit WriterOfMethodOn(std::string_view writeMethod) : FForcedMethod(writeMethod) {}

protected:
  void InitWriteMethod() override { this->FWriteMethod = FForcedMethod; }

private:
  std::string FForcedMethod;
};

using WriterOfMethod = WriterOfMethodOn<TUniDBWriter>;

} // namespace dbtest
