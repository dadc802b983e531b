#pragma once

// The interface every engine provider implements. Only the dac classes see it; the engine
// works with Connection, Query, Script, MetaData and Loader.

#include "platform/dac/FieldDef.h"
#include "platform/dac/FieldTypeMap.h"
#include "platform/dac/Params.h"
#include "platform/dac/SqlLexer.h"
#include "platform/dac/StatementCheck.h"
#include "platform/dac/StoredNumber.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dac {
class MemTable;
} // namespace dac

namespace dac::detail {

struct CaseLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

inline constexpr int kConnectTimeoutSeconds = 30;
inline constexpr int kDefaultNetworkTimeoutSeconds = 600;

struct ConnectionSettings {
  std::string server;
  int port = 0;
  std::string username;
  std::string password;
  std::string database;
  /// The longest wait, in seconds, for one network read or write of a server connection; 0
  /// waits for ever. Logging on waits at most kConnectTimeoutSeconds, or this when it is less.
  int networkTimeout = kDefaultNetworkTimeoutSeconds;
  std::map<std::string, std::string, CaseLess> options;

  std::string Option(const std::string& name) const;
};

/// One row after the other of a statement's result, read forward only.
class ResultSet {
public:
  virtual ~ResultSet() = default;
  /// Loads the next row; false after the last. Fields() is complete after the first call.
  virtual bool Next() = 0;
  virtual const std::vector<FieldDef>& Fields() const = 0;
  virtual bool IsNull(std::size_t field) const = 0;
  /// The value's bytes, valid until the next call of Next.
  virtual std::string_view Text(std::size_t field) const = 0;
  /// The number the engine stored for the value, where it tells; none by default.
  virtual StoredNumber Number(std::size_t) const { return {}; }
  /// The storage class the engine keeps the value in, where it tells (SQLite does); None by default.
  virtual SqliteStorage Storage(std::size_t) const { return SqliteStorage::None; }
  /// The value as the engine reads it as a real number: a stored real as it is, infinities
  /// included, a text by the engine's own reading of it. SQLite tells; 0 by default.
  virtual double Real(std::size_t) const { return 0; }
  /// Ends the result now, read to its end or not: a provider may stop its statement on the
  /// server and read the rest, which waits on the network. Destroying a result waits for
  /// nothing; what is left of it is the connection's to drop before its next statement.
  virtual void Close() {}
};

/// One value per placeholder, in placeholder order.
using Slots = std::vector<const Value*>;

class Session;

/// What the server said besides the outcome of the last statement: its warnings and notes.
struct StatementWarnings {
  unsigned count = 0;
  /// The first of them as "Level code: message"; empty when there is none.
  std::string first;
  int firstCode = 0;
};

/// What the server reported for a statement run from text: the rows it changed and its warnings.
struct TextOutcome {
  std::int64_t affected = 0;
  StatementWarnings warnings;
};

/// An array built ahead of its sending (see Statement::BuildArray); what it holds is the provider's.
class BuiltArray {
public:
  virtual ~BuiltArray() = default;
};

/// A statement made ready to run, possibly many times.
class Statement {
public:
  explicit Statement(Session& session) : session_(session) {}
  virtual ~Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  /// Runs once; gives the result when the statement returns rows. The result must be
  /// destroyed before the statement runs again or is destroyed.
  virtual std::unique_ptr<ResultSet> Run(const Slots& slots) = 0;
  virtual std::int64_t RowsAffected() const = 0;
  /// Runs over the first count elements of the parameter arrays, all or nothing; returns the
  /// rows affected. By default row after row inside a savepoint or transaction.
  virtual std::int64_t RunArray(const std::vector<std::size_t>& placeholders, const Params& params, std::size_t count);
  /// RunArray in two steps: sends the statement over the first count elements and may return
  /// before the server has run it; ReceiveArray gives the outcome. The elements are free for new
  /// values once this returns. Until ReceiveArray the session serves nothing else: any other use
  /// of it first reads the outcome and keeps it. Raises nothing: ReceiveArray raises what running
  /// the array raised. By default it runs at once. Another array may be sent before ReceiveArray
  /// takes the outcome of this one: outcomes come in the order the arrays went. With behind, one
  /// that SendsBehind approves goes without waiting for the one before; any other waits.
  /// built, when there is one, is what BuildArray built of the same elements, unchanged since.
  virtual void SendArray(const std::vector<std::size_t>& placeholders, const Params& params, std::size_t count,
                         std::unique_ptr<BuiltArray> built, bool behind);
  /// Builds what carries the first count elements to the server, without using the connection,
  /// so that the work is done while the server still runs the array sent before: SendArray of
  /// the same elements then sends it as it is. Nothing when the provider builds nothing ahead,
  /// as by default.
  virtual std::unique_ptr<BuiltArray> BuildArray(const std::vector<std::size_t>& placeholders, const Params& params,
                                                 std::size_t count) const;
  /// Whether SendArray of built would go right behind the one array whose reply is still due,
  /// before that reply is read, and be undone if that array fails: its outcome is then a failure
  /// of its own, and nothing of it stays where its table keeps transactions, which the caller
  /// must know. None by default.
  virtual bool SendsBehind(const BuiltArray* built) const;
  /// Whether the server has begun to answer the earliest array whose outcome is not taken yet:
  /// a caller with other work does it meanwhile rather than wait. A hint: ReceiveArray may still
  /// wait for the rest of the reply. True when no reply is due, as by default. May read the
  /// replies that come ahead of the array's own.
  virtual bool ArrayAnswered();
  /// The rows affected by the earliest array SendArray sent whose outcome is not taken yet;
  /// raises its failure.
  virtual std::int64_t ReceiveArray();

protected:
  /// The outcome of an array SendArray sent, until ReceiveArray takes it; due while its reply is
  /// still to be read by the provider.
  struct SentArray {
    bool due = false;
    std::int64_t affected = 0;
    std::exception_ptr failure;
  };
  /// Runs what sends the array, keeping its outcome or its failure as the last of sentArrays_.
  template <typename Run> void KeepArrayOutcome(Run run) noexcept {
    SentArray& sent = sentArrays_.emplace_back();
    try {
      sent.affected = run();
    } catch (...) {
      sent.failure = std::current_exception();
    }
  }

  Session& session_;
  /// The outcomes not taken yet, in the order the arrays went.
  std::deque<SentArray> sentArrays_;
};

/// Statements of a script one after the other.
class ScriptSplitter {
public:
  virtual ~ScriptSplitter() = default;
  /// The next statement, or nothing after the last.
  virtual std::optional<std::string> Next() = 0;
};

/// How often, in milliseconds, a statement that waits for the engine runs the wait hook.
inline constexpr int kWaitStepMs = 100;
/// How long, in milliseconds, a network wait goes on after a stop before the connection is closed:
/// a server that answers finishes what it was doing, one that does not is given up.
inline constexpr int kStopGraceMs = 500;

/// An open connection of one engine.
class Session {
public:
  virtual ~Session() = default;
  /// Run about every kWaitStepMs while a statement waits for the engine; empty, it just waits.
  virtual void SetWaitHook(std::function<void()> wait) { wait_ = std::move(wait); }
  bool HasWaitHook() const { return static_cast<bool>(wait_); }
  /// Asked while a statement waits on the network, after the wait hook: once it holds and
  /// nothing arrives for kStopGraceMs, the connection is closed and the statement fails as a
  /// lost connection. Empty, waits end only by their time limit.
  void SetStopWaiting(std::function<bool()> stop) { stopWaiting_ = std::move(stop); }
  /// Called from the wait hook: the waiting statement stops and raises rtl::EStatementCancelled.
  virtual void CancelStatement() {}
  virtual SqlSyntax Syntax() const = 0;
  virtual std::string ServerVersion() = 0;
  /// A statement that gives another session of the same logon the settings of this one that
  /// decide what a statement means (on MySQL the sql_mode, time zone, default engine and strict
  /// checks of new tables); empty where a new session has them already.
  virtual std::string SessionSettingsStatement() { return {}; }
  /// The server ended the session: it closed it, or spoke unasked while nothing was asked of it
  /// (the farewell of a session it ends). Asked without waiting; false where the engine is local.
  virtual bool Ended() const { return false; }
  /// The server's packet limit as read when the session began; 0 where the engine has none.
  virtual unsigned long MaxPacket() const { return 0; }
  /// Whether the server runs a statement over an array of parameter values as one command
  /// (MariaDB's bulk execution); elsewhere an array goes as statements of many values groups, or
  /// row after row.
  virtual bool RunsArraysInBulk() const { return false; }
  /// From now on arrays go as to a server without bulk execution; nothing where none goes in bulk.
  virtual void ForgoBulkArrays() {}
  virtual void SetDatabase(const std::string& name) = 0;
  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  /// Commits and begins the next transaction; by default as two commands.
  virtual void CommitAndChain();
  virtual void Rollback() = 0;
  virtual bool InTransaction() = 0;
  /// Runs a statement without parameters and without a result.
  virtual void ExecuteDirect(const std::string& sql) = 0;
  virtual std::unique_ptr<Statement> Prepare(const ParsedSql& sql) = 0;
  virtual std::unique_ptr<ScriptSplitter> SplitScript(std::string script) = 0;
  /// Appends the posted records of the table to the named (already quoted) table.
  virtual void BulkLoad(const std::string& table, const MemTable& data) = 0;
  /// Quotes a column name for this engine, doubling the quote character inside it.
  virtual std::string QuoteName(std::string_view name) const = 0;
  /// A value as an SQL literal, spelled as this session reads literals now.
  virtual std::string Literal(const Value& value) const = 0;
  /// Literal appended to out, whose storage is reused.
  virtual void AppendLiteral(const Value& value, std::string& out) const { out += Literal(value); }
  /// The warnings of the last statement that ran without a result; none where the engine has none.
  virtual StatementWarnings LastWarnings() const { return {}; }
  /// Whether the statements run from now on have the first of their warnings spelled out (the
  /// default), or only counted: where the engine sends only the count, the text costs a round
  /// trip. A statement sent before and read meanwhile keeps its text.
  void SetWarningTexts(bool read) noexcept { warningTexts_ = read; }
  bool WarningTexts() const noexcept { return warningTexts_; }
  /// Sets whether warnings are spelled out for as long as it lives, then puts the setting back.
  class WarningTextsScope {
  public:
    WarningTextsScope(Session& session, bool read) : session_(session), before_(session.WarningTexts()) {
      session.SetWarningTexts(read);
    }
    ~WarningTextsScope() { session_.SetWarningTexts(before_); }
    WarningTextsScope(const WarningTextsScope&) = delete;
    WarningTextsScope& operator=(const WarningTextsScope&) = delete;

  private:
    Session& session_;
    bool before_;
  };
  /// The nature of sql's first statement, prepared but not run; nothing where the engine cannot
  /// tell. Raises the engine's error for a statement that does not prepare. A session may keep
  /// the statement it made for the next Prepare, when that is of the same text.
  virtual std::optional<StatementNature> DescribeStatement(const std::string&) { return std::nullopt; }
  /// Calls trace with the text of every statement as it starts to run; an empty trace stops.
  /// Raises where the engine cannot trace.
  virtual void SetTrace(std::function<void(const std::string&)> trace);

  /// Sends sql, a statement without parameters that returns no rows, straight from the caller's
  /// text, which is free again once this returns. ReceiveText gives its outcome. A session may
  /// return before the server has run the statement; until ReceiveText it then serves nothing
  /// else: any other use of it first waits for the statement and keeps its outcome. Raises
  /// nothing: ReceiveText raises what running the statement raised. By default it runs at once.
  /// A required statement is one the statements after it depend on: a session that returns
  /// before it has run lets nothing go behind it, and until ReceiveText any other use of the
  /// session raises its failure instead of running.
  virtual void SendText(std::string_view sql, bool required);
  /// The outcome of the statement SendText sent; raises its failure.
  virtual TextOutcome ReceiveText();
  /// The number of the statement SendText sent last, each one's own; 0 once it was received.
  std::uint64_t SentTextNumber() const noexcept { return sentText_.number; }
  /// Has sql, a query without parameters that changes nothing, travel right behind the next
  /// statement run from text, so that both cost one round trip: a statement run after that one
  /// with exactly this text takes its reply instead of sending it again. Several requests travel
  /// in the order asked; a reply taken drops those ahead of it. Any other use of the session first
  /// reads those replies and drops them, and a request that nothing took lapses at the next
  /// command. A session may ignore the request: by default the query runs when asked for.
  virtual void SendWithNext(std::string /*sql*/) {}

protected:
  std::function<void()> wait_;
  std::function<bool()> stopWaiting_;
  bool warningTexts_ = true;
  /// The statement SendText sent and what became of it.
  struct SentText {
    /// Sent and not yet received.
    bool sent = false;
    /// Its reply is still to be read.
    bool pending = false;
    /// Whether its first warning is spelled out, as the session's setting was when it was sent.
    bool warningText = true;
    /// Sent as required (see SendText).
    bool required = false;
    /// Written on the connection's socket by the session itself, not by its client library.
    bool wire = false;
    /// Sent right behind an earlier statement of that kind whose outcome is dropped and whose
    /// reply, still due, comes first.
    bool quietAhead = false;
    std::uint64_t number = 0;
    TextOutcome outcome;
    std::exception_ptr failure;
  };
  SentText sentText_;
  /// Starts the record of a statement SendText sends, numbered anew.
  void BeginSentText() noexcept {
    sentText_ = {};
    sentText_.sent = true;
    sentText_.number = ++sentTexts_;
  }

private:
  std::uint64_t sentTexts_ = 0;
};

/// Makes a group of statements all or nothing: a savepoint inside an open transaction,
/// else a transaction of its own. Undone when destroyed without Commit.
class AtomicScope {
public:
  explicit AtomicScope(Session& session);
  ~AtomicScope();
  AtomicScope(const AtomicScope&) = delete;
  AtomicScope& operator=(const AtomicScope&) = delete;
  void Commit();

private:
  Session& session_;
  bool savepoint_ = false;
  bool done_ = false;
};

/// Raises when the engine counts other parameter marks in a statement than the named
/// parameters put there: a bare "?" in the text would take another parameter's value.
void RequireMarks(std::size_t engineMarks, std::size_t placeholders, const std::string& statement);

/// The literal of a value that every engine spells alike: NULL, an integer, a Boolean as 1 or 0, a
/// double in its shortest exact form, bytes as X'..'; nothing for text, which each engine quotes
/// its own way. Raises for a double no literal spells (infinite, NaN).
std::optional<std::string> CommonLiteral(const Value& value);

/// The values of one element of every parameter, in placeholder order.
void FillSlots(const std::vector<std::size_t>& placeholders, const Params& params, std::size_t element, Slots& slots);

std::unique_ptr<Session> OpenSqliteSession(const ConnectionSettings& settings);
std::unique_ptr<Session> OpenMysqlSession(const ConnectionSettings& settings);

} // namespace dac::detail
