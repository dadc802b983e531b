/*
 * Holds the published clock pointer and hands it out, raising when it is null.
 */
#include "ui/published/PublishedClock.h"

#include "platform/rtl/Exception.h"

TClock* WindowClock = nullptr;

TClock& PublishedClock() {
  if (!WindowClock) throw rtl::EInternalError("No clock is published");
  return *WindowClock;
}
