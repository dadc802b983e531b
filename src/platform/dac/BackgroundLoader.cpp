/*
 * Runs the queued loads on one worker thread. The worker shares queued_, loaded_, halted_ and
 * stopping_ with the caller under mutex_, and every change is announced on changed_. Queue appends
 * a table and wakes the worker. Run loads the front table with the lock released, then pops it and
 * records its outcome. Settle hands over those outcomes and, once a load lost the connection, the
 * tables that will never be sent.
 */
#include "platform/dac/BackgroundLoader.h"

#include "platform/rtl/Exception.h"

#include <utility>

namespace dac {

BackgroundLoader::BackgroundLoader(Connection& connection) : loader_(connection) {}

BackgroundLoader::~BackgroundLoader() { Stop(); }

void BackgroundLoader::SetTableName(std::string name) { loader_.SetTableName(std::move(name)); }

void BackgroundLoader::Start() {
  // While the thread runs, a second Start keeps it. After Stop has joined it, stopping_ is reset
  // here so the thread can start again.
  if (thread_.joinable()) return;
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
}

void BackgroundLoader::Queue(const MemTable& table) {
  {
    const std::lock_guard lock(mutex_);
    queued_.push_back(&table);
  }
  changed_.notify_all();
}

BackgroundLoader::Settled BackgroundLoader::Settle(Wait wait) {
  Settled settled;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] {
    if (halted_ || queued_.empty() || wait == Wait::None) return true;
    return wait == Wait::ForOne && !loaded_.empty();
  });
  settled.Loads.swap(loaded_);
  if (halted_) {
    settled.Unsent.assign(queued_.begin(), queued_.end());
    queued_.clear();
  }
  return settled;
}

void BackgroundLoader::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || (!queued_.empty() && !halted_); });
    if (stopping_) return;
    Loaded load;
    load.Table = queued_.front();
    // The load runs unlocked so that Queue and Settle go on meanwhile. The table stays at the
    // front of queued_ until the load ends, so Settle with ForAll still counts it as pending.
    lock.unlock();
    try {
      loader_.LoadFromDataSet(*load.Table);
    } catch (const rtl::EConnectionLost&) {
      load.Failure = std::current_exception();
      load.ConnectionLost = true;
    } catch (...) {
      load.Failure = std::current_exception();
    }
    lock.lock();
    queued_.pop_front();
    // Each outcome sets halted_ anew, from whether that load lost the connection.
    halted_ = load.ConnectionLost;
    loaded_.push_back(std::move(load));
    changed_.notify_all();
  }
}

void BackgroundLoader::Stop() noexcept {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

} // namespace dac
