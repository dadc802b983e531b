#pragma once

#include <string>

namespace dac {
class Connection;
} // namespace dac

/// Lets a query text through only when it is one statement that only reads rows, as the source
/// engine tells it by preparing the text without running it: read-only and with result columns.
/// A PRAGMA is refused before it is even prepared, since some take effect while being prepared,
/// and some that the engine calls read-only rewrite or lock the file. A trailing ";" or comment
/// is no further statement. An engine that cannot tell refuses too. Raises rtl::EUserError with
/// "The source query must be one statement that only reads rows: " and the reason, or the
/// engine's error for a text that does not prepare.
void CheckReadOnlyQuery(dac::Connection& connection, const std::string& sql);

/// While it lives, an open connection refuses every change to its database as far as its kind can
/// be told so (SQLite: PRAGMA query_only), so that reading a source never changes it whatever
/// the statements say; afterwards the connection writes again (its SQL window, its scripts).
class TReadOnlySpan {
public:
  /// connection is not owned and must outlive the span.
  explicit TReadOnlySpan(dac::Connection& connection);
  ~TReadOnlySpan();
  TReadOnlySpan(const TReadOnlySpan&) = delete;
  TReadOnlySpan& operator=(const TReadOnlySpan&) = delete;

private:
  dac::Connection& FConnection;
  /// The statement that lets the connection write again; empty when nothing was switched.
  std::string FWriteAgainSql;
};
