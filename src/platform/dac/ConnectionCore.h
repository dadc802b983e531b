#pragma once

// What a Connection shares with the objects that run statements on it. It stays at one
// address when the Connection object is moved, so those objects keep a plain pointer to it.

#include "platform/dac/Session.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dac::detail {

/// An object that holds native statements or results of a connection.
class Attachment {
public:
  virtual ~Attachment() = default;
  /// Frees native statements and results before the connection closes.
  virtual void ReleaseNative() = 0;
  /// The connection is going away for good.
  virtual void Detach() = 0;
};

struct ConnectionCore {
  std::string providerName;
  ConnectionSettings settings;
  std::unique_ptr<Session> session;
  std::vector<Attachment*> attachments;
  /// The user's hook run while a statement waits (see Connection::SetWaitHook).
  std::function<void()> waitHook;
  /// Whether a statement that waits on the network should give up (see SetStopWaiting).
  std::function<bool()> stopWaiting;
  /// Depth of hooks and pumps running now: statements on the connection raise the busy error.
  int busy = 0;
  /// Whether the hook runs from inside a statement's wait, so that the statement can be cancelled.
  bool inStatement = false;
  /// Who holds a part-read result of the connection, and how it gives way (see SetReleaseHook).
  const void* releaseOwner = nullptr;
  std::function<void()> release;
  /// Why the link below the connection ended (see Connection::SetLinkEndHook).
  std::function<std::string()> linkEnd;

  /// The open session; raises when the connection is closed.
  Session& Live();
  /// The open session for a statement about to run: raises the busy error while a hook or pump
  /// runs, and has a part-read result of the connection give way first.
  Session& ForStatement();
  /// Raises the busy error while a hook or pump runs.
  void RequireIdle() const;
  /// Runs the user's wait hook from inside a statement's wait; what it raises is dropped, as it
  /// runs below engine callbacks that must not be unwound.
  void Wait() noexcept;
  void SetRelease(const void* owner, std::function<void()> hook);
  /// Takes the release hook away, when owner still holds it.
  void ClearRelease(const void* owner);
  /// Gives the session the wait hook, or takes it away.
  void PassWaitHook();
  void Attach(Attachment* attachment);
  void Release(Attachment* attachment);
};

} // namespace dac::detail
