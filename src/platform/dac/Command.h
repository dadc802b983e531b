#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dac {

class Connection;

/// A statement that takes no parameters and returns no rows, run straight from the caller's text
/// without a copy of it. Send lets the caller work while the server runs the statement: on MySQL
/// it returns once the statement is sent, and Receive waits for the reply; elsewhere the
/// statement runs at once. Until Receive the connection serves nothing else: any other use of it
/// first waits for the reply. One statement is sent at a time per connection; sending another
/// drops the outcome of the one before.
class Command {
public:
  Command();
  explicit Command(Connection& connection);
  ~Command();
  Command(Command&&) noexcept;
  Command& operator=(Command&&) noexcept;
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  void SetConnection(Connection& connection);

  /// Runs sql and waits for its end.
  void Execute(std::string_view sql);
  /// Sends sql; its text is free again once this returns. Raises nothing: Receive raises what
  /// Execute would have raised.
  void Send(std::string_view sql);
  /// Whether FirstWarning is read at all (default true). On MySQL, a statement sent whose
  /// warnings are only counted lets the connection's next commit or statement from text go before
  /// its reply is read, so that the two cost one round trip.
  void SetWarningTexts(bool read) noexcept;
  /// Whether the statements after it depend on the statement sent (default false). On MySQL
  /// nothing then travels behind it, and until Receive any other use of the connection raises
  /// its failure instead of running, another Send included; a statement that succeeded lets the
  /// connection go on as usual. A required SET whose warnings are only counted is written on the
  /// socket by the session itself. Elsewhere the statement has run when Send returns, and only
  /// Receive raises.
  void SetRequired(bool required) noexcept;
  /// Waits for the statement Send sent: afterwards RowsAffected, WarningCount and FirstWarning are
  /// its, or it raises its failure; raises as well when a statement sent after it on the
  /// connection dropped its outcome.
  void Receive();
  /// Sent and not yet received.
  bool Sent() const noexcept;

  std::int64_t RowsAffected() const noexcept;
  /// The warnings and notes the server raised for the statement.
  unsigned WarningCount() const noexcept;
  /// The first of them as "Level code: message"; empty without any.
  const std::string& FirstWarning() const noexcept;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace dac
