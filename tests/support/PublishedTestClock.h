#pragma once

#include "ui/published/PublishedClock.h"

namespace testsupport {

/// Publishes a test's clock as the windows' clock while alive; the clock published before
/// comes back after.
class PublishedTestClock {
public:
  explicit PublishedTestClock(TClock& clock) : previous_(WindowClock) { WindowClock = &clock; }
  ~PublishedTestClock() { WindowClock = previous_; }
  PublishedTestClock(const PublishedTestClock&) = delete;
  PublishedTestClock& operator=(const PublishedTestClock&) = delete;

private:
  TClock* previous_;
};

} // namespace testsupport
