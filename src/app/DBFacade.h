#pragma once

#include <string>

class TDBObjectFactory;

/// One side's connection as the main window needs it: connected or not, logging off, and the
/// text that names it in the window's title.
class TDBFacade {
public:
  /// factory is the side's (not owned); it may be set later.
  explicit TDBFacade(TDBObjectFactory* factory = nullptr) : FDBObjectFactory(factory) {}

  void SetDBObjectFactory(TDBObjectFactory& factory) { FDBObjectFactory = &factory; }
  /// Logs the side off; whether it is no longer connected afterwards.
  bool Logoff();
  bool IsConnected() const;
  /// The side as its logon names it, so a tunnelled side reads "SSH user@host:port:database"
  /// rather than the tunnel's local end.
  std::string GetDescription() const;

private:
  TDBObjectFactory& Factory() const;

  TDBObjectFactory* FDBObjectFactory;
};
