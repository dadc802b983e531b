#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dac {

struct Value;
namespace detail {
struct ConnectionCore;
} // namespace detail

/// A connection to one database through the provider named "SQLite" or "MySQL".
/// Queries, scripts, metadata and loaders run on it; closing it closes their results.
class Connection {
public:
  explicit Connection(std::string providerName = {});
  ~Connection();
  Connection(Connection&&) noexcept;
  Connection& operator=(Connection&&) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const std::string& ProviderName() const;
  const std::string& Server() const;
  void SetServer(std::string server);
  int Port() const;
  void SetPort(int port);
  const std::string& Username() const;
  void SetUsername(std::string user);
  const std::string& Password() const;
  void SetPassword(std::string password);
  /// The database (MySQL) or database file (SQLite).
  const std::string& Database() const;
  /// On an open MySQL connection this also switches the current database; otherwise it
  /// takes effect at the next Connect.
  void SetDatabase(std::string database);

  /// Provider-specific options by name (names ignore letter case): SQLite "Direct",
  /// "NativeDate", "LockingMode", "UseUnicode", "ForceCreateDatabase", "EncryptionAlgorithm",
  /// "EncryptionKey"; MySQL "UseUnicode".
  void SetSpecificOption(const std::string& name, std::string value);
  std::string SpecificOption(const std::string& name) const;
  bool HasSpecificOption(const std::string& name) const;

  /// The longest wait, in seconds, for one network read or write (0 waits for ever; 600 unless
  /// set); logging on waits 30 seconds at most, or this when it is less. A wait that runs out
  /// is a lost connection whose message says that the server stopped answering. Takes effect
  /// at the next Connect.
  void SetNetworkTimeout(int seconds);
  int NetworkTimeout() const;
  void Connect();
  /// A second connection of the same logon, connected, for statements that run beside this one's:
  /// its session takes the settings of this one's that decide what a statement means (a user may
  /// have changed them), and it waits with the same hooks.
  Connection Sibling() const;
  /// Up to count siblings, opened at the same time so that their round trips overlap: each
  /// session takes this one's settings, then runs sessionSql when there is one. Those the logon
  /// refuses, or whose statements fail, are left out; the others come in order.
  std::vector<Connection> Siblings(std::size_t count, const std::string& sessionSql) const;
  /// Not connected, or the server ended the session (see Session::Ended); asked without waiting.
  bool Ended() const;
  /// Closes the results and frees the statements of every query on this connection first.
  void Disconnect();
  bool Connected() const;

  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const;

  std::string ServerVersion() const;
  /// The largest packet the server takes from the open session (MySQL's max_allowed_packet), as
  /// the session read it when it began; 0 for an engine without such a limit.
  std::uint64_t MaxAllowedPacket() const;
  /// Whether the open session's server runs a statement over an array of parameter values as one
  /// command (MariaDB's bulk execution); false for an engine without.
  bool RunsArraysInBulk() const;
  /// The open session reads a backslash in a quoted literal as an ordinary character (MySQL's
  /// sql_mode NO_BACKSLASH_ESCAPES), as its last reply reported.
  bool NoBackslashEscapes() const;
  /// Runs one statement that takes no parameters and returns no rows.
  void ExecSQL(const std::string& sql);
  /// The open session sends sql, a query without parameters that changes nothing, right behind
  /// its next statement (after those asked for before), and the query run after that one with
  /// exactly this text reads the reply already on its way: several statements for one round trip
  /// (see Session::SendWithNext).
  void SendWithNext(std::string sql);
  /// A value as an SQL literal of the open session, spelled as it reads literals now (on MySQL
  /// the session's sql_mode decides whether a backslash escapes).
  std::string Literal(const Value& value) const;
  /// Literal appended to out, whose storage is reused from call to call.
  void AppendLiteral(const Value& value, std::string& out) const;

  /// Run again and again (about every tenth of a second) while a statement of this connection
  /// waits for the engine, so that the caller can let messages through; empty, statements just
  /// wait. While it runs, every statement on this connection raises the busy error.
  void SetWaitHook(std::function<void()> hook);
  const std::function<void()>& WaitHook() const;
  /// Called from the wait hook: stops the statement that waits, SQLite by interrupting it, MySQL
  /// by killing the query from a second connection of the same logon. The statement then ends
  /// early, raising rtl::EStatementCancelled where the engine reports the stop as an error (a
  /// killed SLEEP just returns). Outside a statement's wait it does nothing.
  void CancelStatement();
  /// Asked while a statement waits on the network, after the wait hook: once it holds and the
  /// server sends nothing for half a second more, the connection's socket is shut down, so the
  /// statement ends at once as a lost connection instead of waiting out the time limit. Empty,
  /// nothing is asked.
  void SetStopWaiting(std::function<bool()> stop);
  /// Runs work (a message pump between two statements of a run) with the connection busy:
  /// statements on it raise the busy error meanwhile.
  void RunBusy(const std::function<void()>& work);
  /// Set by the holder (owner) of a result of this connection that is read in part: before any
  /// other statement runs on the connection, hook is called once and reads the result to its end
  /// or closes it, so the connection serves that statement. One holder at a time; a new one
  /// replaces the last.
  void SetReleaseHook(const void* owner, std::function<void()> hook);

  /// Set by whoever carries this connection over a link of its own (an SSH tunnel): tells why that
  /// link ended, or nothing while it stands, so that the message of a lost connection can say so.
  void SetLinkEndHook(std::function<std::string()> hook);
  /// What the hook tells; empty without one.
  std::string LinkEnd() const;

  detail::ConnectionCore& Core() const { return *core_; }

private:
  /// A sibling connected, its session running settings and then sessionSql (each when not
  /// empty); it waits with this one's hooks from the start when withHooks, else without any.
  Connection OpenSibling(const std::string& settings, const std::string& sessionSql, bool withHooks) const;
  /// Waits with the hooks of other, and names its link's end.
  void TakeHooksOf(const Connection& other);

  std::unique_ptr<detail::ConnectionCore> core_;
};

} // namespace dac
