#pragma once

#include "db/ValueStore.h"
#include "platform/dac/FieldDef.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dac {
class Connection;
class Query;
} // namespace dac

class TDBHelper;

/// The rows of one statement's result, read forward in steps as they are asked for and kept in a
/// ValueStore, so a view can go back and forth over them. The statement runs once: a select may
/// have side effects, so rows are never fetched again by running it anew.
///
/// A result read in part gives way to other statements on its connection: before another one
/// runs there, the rest of the rows is read into the store and the result closed.
class ResultRows {
public:
  /// Reads through its own query on the connection (not owned); the dialect (not owned, may be
  /// null) decides whether the driver may count the rows.
  ResultRows(dac::Connection& connection, const TDBHelper* dbHelper,
             std::size_t memoryBound = ValueStore::kDefaultMemoryBound, std::string storeFolder = {});
  ~ResultRows();
  ResultRows(const ResultRows&) = delete;
  ResultRows& operator=(const ResultRows&) = delete;

  /// Runs sql and reads its first step of rows; an object shows one statement, opened once. With
  /// count asked and allowed by the dialect, the rows are counted first; a count that fails
  /// leaves the count unknown and the rows show.
  void Open(const std::string& sql, bool count, std::size_t firstRows);
  /// Shows the result that the rows' own query holds open now, a statement having been run on it
  /// from outside (a script's last statement), and reads its first step of rows; never counts.
  void TakeOpenResult(std::size_t firstRows);
  /// The query the rows are read through, for running a statement on it that TakeOpenResult shows.
  dac::Query& OwnQuery() const { return *query_; }
  /// Closes the result; rows read so far stay readable.
  void Close();

  const std::vector<dac::FieldDef>& Fields() const { return fields_; }
  /// The count taken when opening, else -1.
  std::int64_t RecordCount() const { return count_; }
  std::size_t RowCount() const { return store_.RowCount(); }
  /// Whether every row of the result has been read.
  bool AtEnd() const { return atEnd_; }
  /// Whether the rest cannot be read now: a statement of the connection is waiting.
  bool Waiting() const;
  /// Reads up to rows more rows; returns how many were read.
  std::size_t FetchMore(std::size_t rows);
  /// Reads every row left.
  void FetchAll();

  const RowValues& Row(std::size_t index) { return store_.Row(index); }
  void Replace(std::size_t index, RowValues row) { store_.Replace(index, std::move(row)); }
  const ValueStore& Store() const { return store_; }
  dac::Connection& Connection() const { return connection_; }

private:
  void OpenCounting(bool count);
  /// Reads the rest for a statement that is about to run on the connection; a read that fails
  /// closes the result, keeping the rows read.
  void GiveWay();

  dac::Connection& connection_;
  const TDBHelper* dbHelper_;
  std::unique_ptr<dac::Query> query_;
  ValueStore store_;
  std::vector<dac::FieldDef> fields_;
  std::int64_t count_ = -1;
  bool atEnd_ = true;
  RowView row_;
};
