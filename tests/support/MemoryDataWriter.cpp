/*
 * Collects written records in memory and fails on cue. Write counts its calls, stores the record
 * built by BeginRecord and SetValue, then checks whether a lost connection is due at that call
 * number. AfterWork makes the same check with call number 0.
 */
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
  // failingColumn_ starts at -1, so no value fails until FailValue is called.
  if (column == failingColumn_ && value == failingValue_) throw rtl::Exception("Bad value");
  record_.at(column) = std::move(value);
}

void MemoryDataWriter::LoseConnection(std::int64_t n, Loss loss) {
  losingCall_ = n;
  loss_ = loss;
}

void MemoryDataWriter::AfterWork() {
  ++afterWorkCalls_;
  LoseIfDue(0);
}

void MemoryDataWriter::Write() {
  ++writeCalls_;
  // The call is counted before it can fail, so FailWrite's n counts failed calls too; a failed
  // write stores nothing and never triggers a loss.
  if (failEveryWrite_ || failingWrites_.contains(writeCalls_)) throw rtl::Exception("Duplicate entry");
  written_.push_back(record_);
  LoseIfDue(writeCalls_);
}

void MemoryDataWriter::LoseIfDue(std::int64_t call) {
  // losingCall_ starts at -1, which no call number reaches.
  if (call != losingCall_) return;
  lost_ = loss_;
  lostText_ = {};
  // The last rows held are the lost ones: the failed rows first, then those in doubt.
  const std::size_t lostRows = static_cast<std::size_t>(loss_.failedRows + loss_.inDoubtRows);
  // Example: 5 rows held, 1 failed and 2 in doubt. Row 2 goes to the failed text and rows 3 and 4
  // to the in-doubt text, each by its first value, and 2 rows stay.
  const std::size_t first = written_.size() - lostRows;
  for (std::size_t i = first; i < written_.size(); ++i) {
    const bool failed = i < first + static_cast<std::size_t>(loss_.failedRows);
    (failed ? lostText_.first : lostText_.second) += written_[i].at(0) + "\r\n";
  }
  written_.resize(first);
  // Any row in doubt raises the in-doubt error; otherwise the lost-connection error is raised.
  if (loss_.inDoubtRows > 0) throw rtl::ECommitInDoubt("Server has gone away", 2013);
  throw rtl::EConnectionLost("Server has gone away", 2006);
}

} // namespace testsupport
