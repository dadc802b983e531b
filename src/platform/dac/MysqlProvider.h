#pragma once

// Internal to the MySQL provider (MysqlProvider*.cpp): the session and what its statements
// and its loader share. Only these files include mysql.h.

#include "platform/dac/Session.h"

#include <mysql.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dac::detail {

class MysqlSession;

struct CloseMysql {
  void operator()(MYSQL* mysql) const { mysql_close(mysql); }
};
struct CloseMysqlStatement {
  void operator()(MYSQL_STMT* stmt) const { mysql_stmt_close(stmt); }
};
using MysqlHandle = std::unique_ptr<MYSQL, CloseMysql>;
using MysqlStatementHandle = std::unique_ptr<MYSQL_STMT, CloseMysqlStatement>;

/// The one way MySQL failures become exceptions: message, code, SQLSTATE and statement. A lost
/// connection raises rtl::EConnectionLost, and rtl::ECommitInDoubt when the command that was on
/// its way when the connection went carried a commit (commitInFlight).
[[noreturn]] void RaiseMysqlError(unsigned code, const char* message, const char* sqlState,
                                  const std::string& statement, bool commitInFlight);
/// The error of the connection, or of the statement, through RaiseMysqlError.
[[noreturn]] void RaiseMysql(MYSQL* mysql, const std::string& statement, bool commitInFlight = false);
[[noreturn]] void RaiseMysqlStatement(MYSQL_STMT* stmt, const std::string& statement, bool commitInFlight = false);
/// The longest wait of a logon: the connect limit, or the network limit when that is less.
int ConnectTimeoutSeconds(int networkTimeout);
/// The client library's message, led by what a network wait of that connection noted when it
/// gave up.
std::string MessageWithLossNote(MYSQL* mysql, const char* message);

/// Whether the statement begins with SELECT or SHOW: it returns rows.
bool ReadsRows(std::string_view native);
/// Whether the statement begins with SET and sets variables that only the server keeps: its
/// reply is an OK or an error, and nothing in it concerns the client library. A SET STATEMENT
/// (which runs another statement), or one naming the connection's character set, collation or
/// autocommit, is not one.
bool SetsVariables(std::string_view native);

/// Whether the server runs bulk commands and each parameter's first count elements are of one
/// kind, NULLs aside, as the arrays the client library sends must be, none of them a long value.
bool CanRunBulk(MysqlSession& session, const std::vector<std::size_t>& placeholders, const Params& params,
                std::size_t count);
/// Runs stmt once over elements first..first+count-1 of the parameter arrays, in one round trip;
/// gives the rows affected by all of them together. CanRunBulk must hold for them.
std::int64_t RunBulk(MysqlSession& session, MYSQL_STMT* stmt, const std::string& sql,
                     const std::vector<std::size_t>& placeholders, const Params& params, std::size_t first,
                     std::size_t count);

/// Sends each large text or bytes value among the bound parameters of stmt to the server in parts,
/// ahead of the statement, so that no packet the client library builds holds one whole. Called
/// between mysql_stmt_bind_param and mysql_stmt_execute; binds are the ones bound.
void SendLongValues(MysqlSession& session, MYSQL_STMT* stmt, const std::vector<MYSQL_BIND>& binds,
                    const std::string& sql);
/// A text or bytes value of at least this size goes to the server ahead of its statement, in parts
/// (COM_STMT_SEND_LONG_DATA), so that the client library never builds a packet holding it whole.
constexpr std::size_t kLongValueBytes = std::size_t{1} << 20;
/// Whether value is such a large value: a bulk array, which goes as one packet, cannot carry it.
inline bool IsLongValue(const Value& value) {
  return (value.kind == Value::Kind::Text || value.kind == Value::Kind::Bytes) && value.Bytes().size() >= kLongValueBytes;
}
/// The column arrays of a bulk command, which the client library reads until the command is sent.
class BulkArrays {
public:
  BulkArrays();
  ~BulkArrays();
  BulkArrays(const BulkArrays&) = delete;
  BulkArrays& operator=(const BulkArrays&) = delete;

  /// Binds elements first..first+count-1 of the parameter arrays to stmt as arrays; stmt runs
  /// over all of them at its next execution, until EndBulk. False, binding nothing, when they
  /// cannot go as arrays (see CanRunBulk): the elements are looked at once, as they are copied.
  bool Bind(MYSQL_STMT* stmt, const std::string& sql, const std::vector<std::size_t>& placeholders,
            const Params& params, std::size_t first, std::size_t count);

private:
  struct Columns;
  std::unique_ptr<Columns> columns_;
};
/// Makes stmt an ordinary statement again after a bulk command.
void EndBulk(MYSQL_STMT* stmt) noexcept;

/// Feeds LOAD DATA LOCAL INFILE from a MemTable, turning rows into text a chunk at a time
/// as the server reads. Whatever file the server names, it serves only the table offered;
/// with none offered it refuses, so a server can never read a file of this machine.
class LocalInfile {
public:
  void Offer(const MemTable& table);
  void Withdraw();

  static int Init(void** state, const char* fileName, void* self);
  static int Read(void* state, char* buffer, unsigned int size);
  static void End(void* state);
  static int Error(void* state, char* buffer, unsigned int size);

private:
  std::size_t Fill(char* buffer, std::size_t size);
  bool NextChunk();

  const MemTable* table_ = nullptr;
  std::size_t row_ = 0;
  std::string chunk_;
  std::size_t chunkPos_ = 0;
  std::string error_;
};

/// Every packet of the protocol begins with this many bytes: its payload's length and number.
constexpr std::size_t kPacketHeaderBytes = 4;
/// The longest payload one packet carries; a longer command goes on in the packets after it.
constexpr std::size_t kMaxPacketPayload = 0xffffff;

/// Writes value at at in bytes bytes, least significant first, as the protocol spells its
/// integers; gives the end.
inline char* PutWireInteger(char* at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) *at++ = static_cast<char>((value >> (8 * i)) & 0xff);
  return at;
}

/// A statement prepared by a command we sent on the socket ourselves: the server's number for it
/// and how many parameters it takes and columns it gives.
struct MysqlWirePrepared {
  std::uint32_t id = 0;
  unsigned params = 0;
  unsigned columns = 0;
};

/// The reply to a command we sent on the socket ourselves (see MysqlSession::SendWire).
struct MysqlWireReply {
  /// 0 for an OK reply; else the server's error number, or the client's for a lost connection.
  unsigned errorCode = 0;
  std::string sqlState;
  std::string message;
  std::uint64_t affected = 0;
};

/// An array sent without waiting for its reply, and the client library's state of the call; none
/// while stmt is null.
struct MysqlPartInFlight {
  MYSQL_STMT* stmt = nullptr;
  int status = 0;
  int result = 0;
  /// A loss of the connection before the reply leaves its commit in doubt.
  bool commits = false;
  /// Sent as a bulk command: the statement is an ordinary one again once the reply is read.
  bool bulk = false;
  /// A failure is undone to the savepoint set before the command was sent.
  bool undoesToSavepoint = false;
  /// Sent by us on the socket, not by the client library: its reply is read into wireReply, and
  /// status is nonzero until it is.
  bool wire = false;
  /// Sent by us right behind a statement of ours whose reply comes first (the savepoint, or the
  /// START TRANSACTION of ownTransaction): a loss it shows is the part's; any other failure of it
  /// leaves the part's own reply to tell.
  bool replyAhead = false;
  MysqlWireReply wireReply;
  /// Sent right behind the array before it, before that one's reply was read, within a
  /// transaction of ours begun right ahead of it: committed by a COMMIT of ours written behind it
  /// once the array before wrote its rows (commitBehind), undone when that array failed (undo).
  /// False again when the transaction could not begin, so that the part ran on its own.
  bool ownTransaction = false;
  bool commitBehind = false;
  bool undo = false;

  bool InFlight() const { return stmt != nullptr || wire; }
};

/// A statement whose array was sent and whose reply is still to be read (see
/// Statement::SendArray). Any other use of the connection reads the reply first; the statement
/// keeps the outcome for ReceiveArray.
class MysqlSentArray {
public:
  virtual void ReadAnswer() noexcept = 0;

protected:
  ~MysqlSentArray() = default;
};

class MysqlSession final : public Session {
public:
  explicit MysqlSession(const ConnectionSettings& settings);
  ~MysqlSession() override;

  /// Follows the session's sql_mode: with NO_BACKSLASH_ESCAPES a backslash escapes nothing.
  SqlSyntax Syntax() const override;
  std::string ServerVersion() override;
  std::string SessionSettingsStatement() override;
  bool Ended() const override;
  void SetDatabase(const std::string& name) override;
  void StartTransaction() override;
  void Commit() override;
  /// One round trip: COMMIT AND CHAIN.
  void CommitAndChain() override;
  void Rollback() override;
  bool InTransaction() override;
  void ExecuteDirect(const std::string& sql) override;
  std::unique_ptr<Statement> Prepare(const ParsedSql& sql) override;
  std::unique_ptr<ScriptSplitter> SplitScript(std::string script) override;
  void BulkLoad(const std::string& table, const MemTable& data) override;
  std::string QuoteName(std::string_view name) const override;

  MYSQL* Handle() const { return mysql_.get(); }
  /// The server's max_allowed_packet: no statement we send may be longer.
  unsigned long MaxPacket() const override { return maxPacket_; }
  bool RunsArraysInBulk() const override;
  void ForgoBulkArrays() override { bulkForgone_ = true; }

  /// Settles what was sent ahead, if anything; raises while a streamed result still occupies
  /// the connection, and the failure of a required statement sent ahead (see SendText).
  void EnsureIdle();
  /// Drops a result left before its end and reads the replies of an array and of a statement sent
  /// ahead (keeping their outcomes for ReceiveArray and ReceiveText), so that the connection may
  /// serve another command.
  void Settle() noexcept;
  /// Frees a streamed result now; one not read to its end has its statement stopped on the
  /// server first, and its rest and any further results of a CALL are read.
  void EndResult(MYSQL_RES* result) noexcept;
  /// Takes a streamed result that is destroyed before its end, waiting for nothing: the next
  /// use of the connection ends it (DropAbandoned), and closing the session drops it with the
  /// socket.
  void Abandon(MYSQL_RES* result) noexcept;
  /// Takes the reply still due of an array whose statement is destroyed, waiting for nothing: the
  /// next use of the connection reads and drops it (DropAbandoned), and closing the session drops
  /// it with the socket. What the array did stays as the server made it; an array sent behind it
  /// is committed or undone as it would have been had its reply been read.
  void AbandonReply(const MysqlPartInFlight& part) noexcept;
  /// Waits until the reply of the part has been read, and that of the COMMIT behind it; its
  /// outcome is the part's to tell.
  void AwaitReply(MysqlPartInFlight& part);
  /// Reads the reply that comes ahead of the part's own (replyAhead), if still due; a loss it
  /// shows becomes the part's reply.
  void ReadReplyAhead(MysqlPartInFlight& part);
  /// The array ahead of next has been answered, wrote its rows or not: next, sent behind it
  /// within a transaction of ours, gets the COMMIT that keeps its rows written right behind it,
  /// or is to be undone once its reply is read, also when that COMMIT cannot be written.
  void FollowUp(MysqlPartInFlight& next, bool aheadWrote) noexcept;
  /// Undoes the transaction of a part sent behind an array that failed, once its reply is read:
  /// a failure of its own (not run), or the loss of the connection meanwhile.
  std::exception_ptr UndoPart(const std::string& statement) noexcept;
  /// Bytes of a reply, or the end of the connection, wait to be read on the socket; so it is when
  /// the socket is gone.
  bool ReplyArriving() const;
  /// Whether commands may go on the socket as we write them: the connection has no TLS layer and
  /// no compression.
  bool SpeaksPlainly() const;
  /// Writes a command, whole packets with their headers, on the socket ourselves, waiting as the
  /// client library waits. A connection that fails meanwhile is closed and raises a lost
  /// connection of a command that never ran.
  void SendWire(std::string_view wire, const std::string& statement);
  /// SendWire of a statement from text, whose reply ReadWireReply reads; one packet.
  void SendWireText(std::string_view sql);
  /// Reads the reply to the command SendWire sent: an OK reply, whose status and warning count
  /// the connection takes as from any reply, or an error. A connection that fails meanwhile, or
  /// answers anything else, is closed and gives the client's lost connection; what a network
  /// wait noted of it stays for the error that reports it (MessageWithLossNote).
  MysqlWireReply ReadWireReply();
  /// Ends the result given up by Abandon and reads the reply given up by AbandonReply, if any,
  /// reads and drops the reply of a query sent behind a statement that nothing took (see
  /// SendWithNext), then closes the statements that waited for them.
  void DropAbandoned() noexcept;
  /// Closes a native statement, which is a command of its own that the client library sends only
  /// once it has read what is due: while a given-up result or reply, or a statement sent ahead,
  /// still hold the connection, once they are settled.
  void CloseStatement(MysqlStatementHandle stmt) noexcept;
  /// Reads the reply of a statement sent ahead, if any, keeping its outcome for ReceiveText.
  void SettleSentText() noexcept;
  /// Whether sql may be prepared by PrepareBehindSentText: a required statement we wrote on the
  /// socket ourselves is all that is due, and the server runs arrays in bulk commands of ours.
  bool MayPrepareBehindSentText(std::string_view sql) const;
  /// Prepares sql with a command of ours, written right behind the required statement sent
  /// ahead, so that both cost one round trip; the statement's outcome stays for ReceiveText.
  /// Raises its failure instead, as EnsureIdle does, and else the prepare's; none when the
  /// server cannot prepare such a statement.
  std::optional<MysqlWirePrepared> PrepareBehindSentText(const std::string& sql);
  /// Closes a statement PrepareBehindSentText prepared: the command has no reply, so it goes at
  /// once, whatever is due on the connection.
  void CloseWireStatement(std::uint32_t id) noexcept;
  bool Streaming() const { return streaming_ != nullptr; }
  /// The statement whose array reply is due on the connection, or none; not owned.
  void SetSentArray(MysqlSentArray* sent) { sentArray_ = sent; }
  /// Whether the next command would commit on its own (autocommit outside a transaction) on a
  /// connection the server has not closed yet: the outcome of such a command whose connection is
  /// lost after it was sent is not known. Asked before the command is sent.
  bool NextCommandCommits() const;
  /// Runs text through the plain protocol; a streamed result when it returns rows. Errors
  /// name the statement as shown (by default the text itself): values spelled into the text
  /// as literals must not travel in an error.
  std::unique_ptr<ResultSet> RunText(std::string_view sql, std::int64_t& affected, const std::string* shown = nullptr);
  /// A value as an SQL literal, escaped by the client library for this connection.
  std::string Literal(const Value& value) const override;
  void AppendLiteral(const Value& value, std::string& out) const override;
  /// Returns once the statement is sent whole, before the server has run it.
  void SendText(std::string_view sql, bool required) override;
  TextOutcome ReceiveText() override;
  /// The query travels behind the next RunText's statement; RunText of its text then reads its
  /// reply.
  void SendWithNext(std::string sql) override { sendWithNext_.push_back(std::move(sql)); }
  StatementWarnings LastWarnings() const override { return lastWarnings_; }
  /// Reads the warnings of the statement that just ran: the count and, when there is one and
  /// text holds, the first.
  StatementWarnings ReadWarnings(bool text = true);
  /// Keeps the warnings of a statement that ran without a result, for LastWarnings.
  void NoteWarnings(bool text = true) { lastWarnings_ = ReadWarnings(text); }
  /// Asks the server, over a spare connection opened at the first stop and kept for the next,
  /// to stop the statement this session runs: ending a result that is not read to its end
  /// would otherwise read all of its rest. Errors are dropped: the rest is then read as before.
  void StopRunningStatement() noexcept;
  void CancelStatement() override;
  /// The registered session on socket, the one that logged on last where several did.
  static MysqlSession* OfSocket(int socket);
  /// Waits, as the client library asks, until the socket can be read (isRead) or written, for
  /// at most timeoutMs (-1: for ever): gives poll's answer, 0 when the time ran out. Runs the
  /// wait hook meanwhile and shuts the socket down when the stop check holds for kStopGraceMs;
  /// either ending is noted for the error that follows.
  int WaitIo(int socket, bool isRead, int timeoutMs);
  /// What a network wait that gave up noted ("... stopped answering ..."), taken once; empty
  /// when none gave up.
  std::string TakeLossNote() { return std::exchange(lossNote_, {}); }
  /// Waits until the socket is ready for what the client library waits for (a status of its
  /// non-blocking calls) and gives what happened in the library's terms; runs the wait hook
  /// meanwhile. A failed poll gives the wait back, so the library meets the error.
  int AwaitSocket(int status);
  /// The next row of a streamed result, waiting with the wait hook when one is set.
  MYSQL_ROW FetchRow(MYSQL_RES* result);

private:
  friend class MysqlTextResult;
  /// The network limit of one wait in milliseconds; -1 for none.
  int NetworkWaitMs() const;
  /// Every LOAD DATA LOCAL request is answered from our own buffer, never from a file.
  void InstallLocalInfile();
  unsigned ServerStatus() const;
  /// Runs a command that returns nothing; whether a loss of its reply leaves a commit in doubt is
  /// decided by the caller before it is sent.
  void RunCommand(const std::string& sql, bool commitInFlight);
  /// Reads the rows of a result ended before its end that have arrived already, up to
  /// kArrivedRows, without waiting for more; a result that goes on beyond them or whose next row
  /// is still on its way has its statement stopped, and what is read of it then is left to
  /// mysql_free_result.
  void ReadArrivedOrStop(MYSQL_RES* result) noexcept;
  /// A new logon with this session's settings, for StopRunningStatement; empty when it fails.
  MysqlHandle OpenStopper() const noexcept;
  /// The server closed its end already (a killed session, a server that went down): a command
  /// sent now never reaches it.
  bool PeerClosed() const;
  /// Sends a query and reads the first reply, waiting with the wait hook when one is set;
  /// nonzero on failure, as mysql_real_query.
  int RealQuery(std::string_view sql);
  /// Reads the reply of the statement SendText sent and keeps its outcome, with the text of its
  /// first warning when it was sent asking for it.
  void ReadSentReply() noexcept;
  /// Commits; right behind a statement sent ahead when OnlyQuietSentTextDue, whose outcome is then
  /// kept for ReceiveText as when the connection is needed again.
  void RunCommit(const std::string& sql);
  /// A query sent behind a statement, whose reply is still to be read, whether a loss of the
  /// connection leaves it in doubt, as for any statement sent then, and whether RunText of its
  /// text may take the reply (not once the statement in front failed).
  struct SentBehind {
    std::string sql;
    bool commits = false;
    bool mayTake = true;
  };
  /// What became of a statement sent right behind one sent ahead: nonzero when it failed, the
  /// server status it went in (as the reply ahead tells, else as before it), and whether the
  /// server had not closed the connection when it was sent.
  struct SentBehindText {
    int failed;
    unsigned status;
    bool toLivePeer;
  };
  /// Sends sql right behind the statement SendText sent, and the queries behind right behind sql,
  /// then reads that one's reply (keeping its outcome) and sql's, one round trip for all. Only
  /// while OnlyQuietSentTextDue; sql returns no rows.
  SentBehindText SendBehindSentText(std::string_view sql, std::vector<std::string> behind = {});
  /// Whether a command would commit on its own in a session of this status.
  static bool Autocommits(unsigned status);
  /// Closes the socket after a reply that broke off or is out of step, and gives the client's
  /// lost connection.
  MysqlWireReply LostWireReply(int socket);
  /// Reads the reply of the COMMIT written behind part, after the part's own.
  void ReadCommitBehind(MysqlPartInFlight& part);
  /// Reads the reply to a prepare command of ours into prepared; else as ReadWireReply.
  MysqlWireReply ReadWirePrepareReply(MysqlWirePrepared& prepared);
  /// Reads the count packets that describe a prepared statement's parameters or columns, and the
  /// packet that ends them where the connection still sends one; false when the connection failed
  /// or the end is missing.
  bool SkipDefinitions(unsigned count);
  /// Reads the reply to a command of ours: the server's error, or an OK reply whose body readOk
  /// reads into the reply (false for a body out of step); else as ReadWireReply.
  template <typename ReadOk>
  MysqlWireReply ReadWireReplyWith(ReadOk readOk);
  /// Raises the failure of the required statement sent ahead, as the failure of a statement
  /// that was never sent: a copy each time, as a handler may add to the text of what it caught.
  [[noreturn]] void RaiseRequiredFailure() const;
  /// Whether sql goes as one packet of a command of ours that the server takes.
  bool FitsOnePacket(std::string_view sql) const {
    return sql.size() + 1 < std::min<std::size_t>(kMaxPacketPayload, MaxPacket());
  }
  /// Whether the reply of a statement SendText sent is all that is due on the connection, and that
  /// statement counts its warnings only: a statement may then go behind it before the reply is
  /// read, as the text of its warnings would need a statement of its own first.
  bool OnlyQuietSentTextDue() const {
    return sentText_.pending && !sentText_.warningText && !sentText_.required && !abandoned_ && abandonedReplies_.empty() &&
           sentBehind_.empty() && !sentArray_ && !streaming_;
  }
  /// Sends sql and, right behind it, the queries behind, then reads the reply of sql as
  /// RealQuery does; the replies of those behind are left for RunText of their texts.
  int SendBoth(std::string_view sql, std::vector<std::string> behind);
  /// Sends the queries behind the statement just sent, in order.
  void SendBehind(std::vector<std::string> behind, bool commits);
  /// The reply of the first query sent behind, read and dropped.
  void DropFirstBehind() noexcept;
  /// Reads the reply of a statement sent by SendText when queries went behind it: it comes
  /// before theirs.
  void ReadSentReplyAhead() noexcept;
  /// Takes the query sent behind with exactly this text, once the ones before it are read and
  /// dropped; none when no such query may be taken, or a result is still being read.
  std::optional<SentBehind> TakeBehind(std::string_view sql);
  /// Reads the reply of a statement sent, waiting with the wait hook when one is set; nonzero on
  /// failure.
  int ReadReply();
  /// The rest of a result given up and the reply of an array given up, read.
  void EndAbandoned() noexcept;
  /// The statement in front of a query sent behind it failed: the reply of that query is no
  /// longer taken by RunText of its text.
  void FailedInFront() noexcept;
  /// Whether something sent earlier still has a reply or rows to be read before another command.
  bool Occupied() const { return abandoned_ || !abandonedReplies_.empty() || sentText_.pending || !sentBehind_.empty(); }
  /// Closes the statements whose close waited, once nothing occupies the connection.
  void CloseDeferred() noexcept;
  /// Whether a network wait should give up now: the stop check has held for kStopGraceMs since
  /// stopSeen, which it sets when first it holds. Runs the wait hook first.
  bool GiveUpWaiting(std::optional<std::chrono::steady_clock::time_point>& stopSeen);
  void NoteLoss(std::string note);
  /// Notes that a wait ran out of its time limit: the server stopped answering.
  void NoteTimeout();
  /// The time limits, the wait callback and keep-alive of the connection.
  void SetNetworkLimits();
  void KeepAlive() const;
  /// Runs connect, which logs on and tells whether it did, with this session's waits; then knows
  /// the connection's socket.
  bool LogOn(const std::function<bool()>& connect);

  MysqlHandle mysql_;
  /// Kept to reach the server once more for StopRunningStatement.
  ConnectionSettings settings_;
  /// The spare connection of StopRunningStatement, once it was needed.
  MysqlHandle stopper_;
  /// Found by its socket from the client library's wait callback while it lives.
  class Registration {
  public:
    explicit Registration(MysqlSession* session);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

  private:
    MysqlSession* session_;
  };
  Registration registration_{this};
  /// Whether mysql_real_connect runs: a wait that runs out then is the logon's limit.
  bool connecting_ = false;
  /// The connection's socket once logged on, and when it was, by a count of the process's
  /// logons: the client library's wait callback, which may run on any thread, finds the session
  /// by them without touching the client handle, which its own thread may be tearing down. A
  /// socket the library closed after a failure may come back as a later logon's, which then wins.
  std::atomic<int> socket_{-1};
  std::atomic<std::uint64_t> loggedOnAt_{0};
  std::string lossNote_;
  unsigned long maxPacket_ = 0;
  const ResultSet* streaming_ = nullptr;
  /// A result destroyed before its end, still to be ended (see Abandon), the replies of arrays
  /// whose statement was destroyed, still to be read in order (see AbandonReply), and the native
  /// statements closed meanwhile.
  MYSQL_RES* abandoned_ = nullptr;
  std::deque<MysqlPartInFlight> abandonedReplies_;
  std::vector<MysqlStatementHandle> closeLater_;
  /// Arrays go as to a server without bulk execution (ForgoBulkArrays).
  bool bulkForgone_ = false;
  MysqlSentArray* sentArray_ = nullptr;
  std::unique_ptr<LocalInfile> infile_;
  StatementWarnings lastWarnings_;
  /// Whether the statement running now was asked to stop already.
  bool cancelled_ = false;
  /// Names the statement SendText sent in its errors: its beginning, as its text is not kept.
  std::string sentShown_;
  /// Whether a loss of the connection leaves the statement SendText sent in doubt.
  bool sentCommits_ = false;
  /// The queries asked to travel behind the next statement run from text, in order.
  std::vector<std::string> sendWithNext_;
  /// The queries sent behind a statement whose replies are still to be read, in order.
  std::deque<SentBehind> sentBehind_;
};

} // namespace dac::detail
