#pragma once

class TClock;

/// The clock the windows and the application read (not owned); null until the application
/// publishes one at start. A test publishes its own.
extern TClock* WindowClock;
/// WindowClock; raises when none is published.
TClock& PublishedClock();
