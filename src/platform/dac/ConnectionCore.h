#pragma once

// What a Connection shares with the objects that run statements on it. It stays at one
// address when the Connection object is moved, so those objects keep a plain pointer to it.

#include "platform/dac/Session.h"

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

  /// The open session; raises when the connection is closed.
  Session& Live();
  void Attach(Attachment* attachment);
  void Release(Attachment* attachment);
};

} // namespace dac::detail
