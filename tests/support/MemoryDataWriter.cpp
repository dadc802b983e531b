#include "support/MemoryDataWriter.h"

#include "platform/rtl/Exception.h"

#include <utility>

namespace testsupport {

MemoryDataWriter::MemoryDataWriter(rtl::StringList fieldNames) : fieldNames_(std::move(fieldNames)) {}

void MemoryDataWriter::FailValue(int column, std::string value) {
  failingColumn_ = column;
  failingValue_ = std::move(value);
}

void MemoryDataWriter::BeforeWork() {
  ++beforeWorkCalls_;
  if (!beforeWorkError_.empty()) throw rtl::Exception(beforeWorkError_);
}

void MemoryDataWriter::BeginRecord() { record_.assign(fieldNames_.Count(), std::string()); }

void MemoryDataWriter::SetValue(int column, std::string value) {
  if (column == failingColumn_ && value == failingValue_) throw rtl::Exception("Bad value");
  record_.at(column) = std::move(value);
}

void MemoryDataWriter::Write() {
  ++writeCalls_;
  if (failEveryWrite_ || failingWrites_.contains(writeCalls_)) throw rtl::Exception("Duplicate entry");
  written_.push_back(record_);
}

} // namespace testsupport
