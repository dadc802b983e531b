#include "db/ResultRows.h"

#include "base/log/Log.h"
#include "db/dialects/DBHelper.h"
#include "platform/dac/Query.h"

#include "platform/rtl/Exception.h"

#include <exception>

ResultRows::ResultRows(dac::Connection& connection, const TDBHelper* dbHelper, std::size_t memoryBound,
                       std::string storeFolder)
    : connection_(connection), dbHelper_(dbHelper), query_(std::make_unique<dac::Query>(connection)),
      store_(memoryBound, std::move(storeFolder)) {}

ResultRows::~ResultRows() = default;

void ResultRows::Open(const std::string& sql, bool count, std::size_t firstRows) {
  Close();
  query_->SetSQL(sql);
  OpenCounting(count && (!dbHelper_ || dbHelper_->CanQueryRecordCount(connection_, sql)));
  const std::int64_t counted = count_;
  TakeOpenResult(firstRows);
  count_ = counted;
}

void ResultRows::TakeOpenResult(std::size_t firstRows) {
  count_ = -1;
  fields_ = query_->Fields();
  atEnd_ = !query_->Active() || query_->Eof();
  FetchMore(firstRows);
  if (!atEnd_) query_->SetReleaseHook([this] { GiveWay(); });
}

bool ResultRows::Waiting() const { return query_->ConnectionBusy(); }

void ResultRows::GiveWay() {
  try {
    FetchAll();
  } catch (const std::exception& e) {
    TLog::GetDefaultLogger().Error("ResultRows.GiveWay: the rest of the rows could not be read: " +
                                   std::string(e.what()));
    Close();
  }
}

void ResultRows::OpenCounting(bool count) {
  query_->SetQueryRecCount(count);
  count_ = -1;
  try {
    query_->Open();
  } catch (const rtl::EStatementCancelled&) {
    throw;
  } catch (const std::exception& e) {
    if (!count) throw;
    // The count wraps the statement, and a valid statement may make an invalid wrapper (two
    // result columns of one name are no valid derived table on MySQL). The count runs before
    // the statement, so the statement itself has not run yet.
    TLog::GetDefaultLogger().Debug("ResultRows.Open count query error: " + std::string(e.what()));
    query_->SetQueryRecCount(false);
    query_->Open();
    return;
  }
  if (count) count_ = query_->RecordCount();
}

std::size_t ResultRows::FetchMore(std::size_t rows) {
  std::size_t read = 0;
  while (read < rows && !atEnd_) {
    row_.resize(fields_.size());
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      // Views of the query's current record: the store copies each value once.
      if (query_->IsNull(i))
        row_[i].reset();
      else
        row_[i] = query_->Value(i);
    }
    store_.Append(row_);
    ++read;
    query_->Next();
    atEnd_ = query_->Eof();
  }
  if (atEnd_) query_->Close();
  return read;
}

void ResultRows::FetchAll() {
  while (!atEnd_) FetchMore(static_cast<std::size_t>(1) << 16);
}

void ResultRows::Close() {
  query_->Close();
  atEnd_ = true;
}
