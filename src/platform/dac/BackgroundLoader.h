#pragma once

#include "platform/dac/Loader.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dac {

class Connection;
class MemTable;

/// Loads in-memory tables into one database table with a Loader on a thread of its own, one after
/// another in the order they were queued, so that the caller collects the next rows while the
/// server takes the last ones. Each load is whole or nothing, as Loader's is. A load that loses
/// the connection halts the loading: the tables queued after it are never sent, and Settle names
/// them. Between Queue calls only the loading thread uses the connection; once Settle has waited
/// for all, or Stop has returned, the connection is idle.
class BackgroundLoader {
public:
  /// The outcome of one table's load.
  struct Loaded {
    const MemTable* Table = nullptr;
    /// Why the load failed; null when it succeeded.
    std::exception_ptr Failure;
    /// The failure was the lost connection (rtl::EConnectionLost or a subclass).
    bool ConnectionLost = false;
  };
  /// The loads ended since the last Settle, in their order, and, once the connection was lost,
  /// the tables queued that will never be sent.
  struct Settled {
    std::vector<Loaded> Loads;
    std::vector<const MemTable*> Unsent;
  };
  /// How long Settle waits: not at all, until a load ends, or until every queued table is loaded;
  /// it never waits once nothing is queued or the loading halted.
  enum class Wait { None, ForOne, ForAll };

  explicit BackgroundLoader(Connection& connection);
  /// Stops the thread.
  ~BackgroundLoader();
  BackgroundLoader(const BackgroundLoader&) = delete;
  BackgroundLoader& operator=(const BackgroundLoader&) = delete;

  /// As Loader::SetTableName; only while nothing is queued.
  void SetTableName(std::string name);
  /// Starts the loading thread unless it runs.
  void Start();
  /// Queues table for its load. It stays the caller's and must stay untouched until Settle
  /// reports it.
  void Queue(const MemTable& table);
  Settled Settle(Wait wait);
  /// Ends the thread: a load on its way ends first; tables still queued are not loaded.
  void Stop() noexcept;

private:
  /// The loading thread: loads the queued tables in order until it is stopped.
  void Run();

  Loader loader_;
  /// Shared with the loading thread: the tables queued and not yet loaded (the first is
  /// loading), and the loads ended and not yet settled.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<const MemTable*> queued_;
  std::vector<Loaded> loaded_;
  /// A load lost the connection: the queued tables stay unsent.
  bool halted_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

} // namespace dac
