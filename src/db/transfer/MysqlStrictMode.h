#pragma once

#include "platform/dac/Command.h"

#include <string>

/// Makes a MySQL session strict for a while and puts its own mode back afterwards, one statement
/// each way: the session keeps its mode from before in a user variable of this object's own, so
/// nothing is read back to the client, no mode text passes through a literal (whatever the mode
/// says of backslashes or quotes), and two of these on one session never share a variable.
///
/// Strict means STRICT_ALL_TABLES added, so a value that does not fit fails instead of being cut;
/// NO_ZERO_IN_DATE, so a date with a zero month or day fails instead of being stored; and
/// NO_AUTO_VALUE_ON_ZERO, so a copied auto-increment key 0 stays 0; whatever else the session
/// asked for stays in force.
class TMysqlStrictMode {
public:
  TMysqlStrictMode();
  /// The variable is this object's own, so it is neither copied nor moved.
  TMysqlStrictMode(const TMysqlStrictMode&) = delete;
  TMysqlStrictMode& operator=(const TMysqlStrictMode&) = delete;

  /// Makes the session strict, keeping its mode; nothing while it is strict already. The
  /// statement is sent without waiting for its reply, so that its round trip passes while the
  /// caller readies what it runs next; that next statement on the connection raises its failure
  /// instead of running.
  void Enter(dac::Connection& connection);
  /// Puts the kept mode back; nothing when Enter did not make the session strict. On a session
  /// that is not the one Enter changed (a connection opened again), that session's mode stays.
  /// The statement is sent without waiting for its reply, which the session's next statement
  /// reads; raises nothing.
  void Leave();
  /// Leave while a failure is on its way to the caller, which keeps that failure.
  void LeaveAfterFailure() noexcept;
  bool Entered() const noexcept { return FConnection != nullptr; }

private:
  /// The user variable holding the session's mode from before, numbered for this object.
  std::string FVariable;
  /// The connection made strict; null while nothing is changed.
  dac::Connection* FConnection = nullptr;
  /// The statement that makes it strict.
  dac::Command FEnter;
};
