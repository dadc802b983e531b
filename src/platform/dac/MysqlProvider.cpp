#include "platform/dac/MysqlProvider.h"

#include "platform/dac/FieldTypeMap.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace dac::detail {
namespace {

/// The client accepts packets up to the protocol's limit until the server's own is known.
constexpr unsigned long kProtocolMaxPacket = 1UL << 30;
/// How much of a statement sent ahead its errors show.
constexpr std::size_t kShownBytes = 256;
/// The most rows of a result ended before its end that are read rather than stopped, when they
/// have arrived already: a short result's rest (often just its end) costs less to read than a stop.
constexpr int kArrivedRows = 1000;
/// The first warning of the statement before, as the session reads it.
constexpr const char* kFirstWarningSql = "SHOW WARNINGS LIMIT 1";
/// What ends the transaction of an array sent behind another: spelled out, as the server's
/// completion_type could otherwise chain a new transaction or close the connection.
constexpr const char* kCommitBehind = "COMMIT AND NO CHAIN NO RELEASE";
constexpr const char* kUndoBehind = "ROLLBACK AND NO CHAIN NO RELEASE";

/// Codes of a connection that is gone: the client's own for a closed socket, the server's for a
/// killed session, a shutdown and a broken network read or write.
constexpr unsigned kConnectionLostCodes[] = {
    CR_SERVER_GONE_ERROR,    CR_SERVER_LOST,        CR_SERVER_LOST_EXTENDED,
    ER_CONNECTION_KILLED,    ER_SERVER_SHUTDOWN,    ER_NET_READ_ERROR,
    ER_NET_READ_INTERRUPTED, ER_NET_ERROR_ON_WRITE, ER_NET_WRITE_INTERRUPTED,
};

/// Eager split by our own splitter: MySQL has no parser on the client side.
class MysqlSplitter final : public ScriptSplitter {
public:
  MysqlSplitter(const std::string& script, SqlSyntax syntax) : statements_(SplitMysqlScript(script, syntax)) {}
  std::optional<std::string> Next() override {
    if (next_ >= statements_.size()) return std::nullopt;
    return statements_[next_++];
  }

private:
  std::vector<std::string> statements_;
  std::size_t next_ = 0;
};

} // namespace

void RaiseMysqlError(unsigned code, const char* message, const char* sqlState, const std::string& statement,
                     bool commitInFlight) {
  const int number = static_cast<int>(code);
  if (code == ER_QUERY_INTERRUPTED) throw rtl::EStatementCancelled(message, number, sqlState, statement);
  if (std::find(std::begin(kConnectionLostCodes), std::end(kConnectionLostCodes), code) ==
      std::end(kConnectionLostCodes))
    throw rtl::EDatabaseError(message, number, sqlState, statement);
  // "Gone" is the client's finding before it sent anything: the command never reached the server.
  if (commitInFlight && code != CR_SERVER_GONE_ERROR) throw rtl::ECommitInDoubt(message, number, sqlState, statement);
  throw rtl::EConnectionLost(message, number, sqlState, statement);
}

void RaiseMysql(MYSQL* mysql, const std::string& statement, bool commitInFlight) {
  RaiseMysqlError(mysql_errno(mysql), MessageWithLossNote(mysql, mysql_error(mysql)).c_str(), mysql_sqlstate(mysql),
                  statement, commitInFlight);
}

void RaiseMysqlStatement(MYSQL_STMT* stmt, const std::string& statement, bool commitInFlight) {
  RaiseMysqlError(mysql_stmt_errno(stmt), MessageWithLossNote(stmt->mysql, mysql_stmt_error(stmt)).c_str(),
                  mysql_stmt_sqlstate(stmt), statement, commitInFlight);
}

/// A result read row by row from the network (mysql_use_result): memory stays flat, and
/// the connection serves nothing else until the last row is read or the result is closed.
class MysqlTextResult final : public ResultSet {
public:
  MysqlTextResult(MysqlSession& session, MYSQL_RES* result, std::string sql)
      : session_(session), result_(result), sql_(std::move(sql)) {
    session_.streaming_ = this;
    const unsigned count = mysql_num_fields(result_);
    const MYSQL_FIELD* fields = mysql_fetch_fields(result_);
    for (unsigned i = 0; i < count; ++i) {
      FieldDef def =
          MysqlFieldDef({fields[i].type, fields[i].length, fields[i].decimals, fields[i].flags, fields[i].charsetnr});
      def.Name.assign(fields[i].name, fields[i].name_length);
      // A derived table or view names itself in table but no base table in org_table.
      if (fields[i].org_table_length > 0 && fields[i].org_name_length > 0) {
        def.OriginSchema.assign(fields[i].db, fields[i].db_length);
        def.OriginTable.assign(fields[i].org_table, fields[i].org_table_length);
        def.OriginColumn.assign(fields[i].org_name, fields[i].org_name_length);
      }
      fields_.push_back(std::move(def));
    }
  }

  ~MysqlTextResult() override {
    if (result_) session_.Abandon(std::exchange(result_, nullptr));
  }

  void Close() override { Finish(); }

  bool Next() override {
    if (!result_) return false;
    row_ = session_.FetchRow(result_);
    if (row_) {
      lengths_ = mysql_fetch_lengths(result_);
      return true;
    }
    MYSQL* mysql = session_.Handle();
    if (const unsigned code = mysql_errno(mysql); code != 0) {
      const std::string message = MessageWithLossNote(mysql, mysql_error(mysql)), sqlState = mysql_sqlstate(mysql);
      session_.FailedInFront();
      Finish();
      RaiseMysqlError(code, message.c_str(), sqlState.c_str(), sql_, false);
    }
    Finish();
    return false;
  }

  const std::vector<FieldDef>& Fields() const override { return fields_; }
  bool IsNull(std::size_t field) const override { return !row_ || row_[field] == nullptr; }
  std::string_view Text(std::size_t field) const override {
    if (IsNull(field)) return {};
    return {row_[field], lengths_[field]};
  }

private:
  void Finish() {
    row_ = nullptr;
    if (result_) session_.EndResult(std::exchange(result_, nullptr));
  }

  MysqlSession& session_;
  MYSQL_RES* result_;
  std::string sql_;
  std::vector<FieldDef> fields_;
  MYSQL_ROW row_ = nullptr;
  unsigned long* lengths_ = nullptr;
};

MysqlSession::MysqlSession(const ConnectionSettings& settings) : mysql_(mysql_init(nullptr)), settings_(settings) {
  if (!mysql_) throw rtl::EDatabaseError("Cannot create a MySQL client handle");
  MYSQL* m = mysql_.get();
  SetNetworkLimits();
  mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  if (settings.port > 0) {
    const unsigned int tcp = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(m, MYSQL_OPT_PROTOCOL, &tcp);
  }
  // Lets a statement send its work and read the reply later (see SendArray); the usual
  // calls wait for their reply as before.
  mysql_options(m, MYSQL_OPT_NONBLOCK, nullptr);
  const unsigned int localInfile = 1;
  mysql_optionsv(m, MYSQL_OPT_LOCAL_INFILE, &localInfile);
  const std::size_t clientPacket = kProtocolMaxPacket;
  mysql_optionsv(m, MYSQL_OPT_MAX_ALLOWED_PACKET, &clientPacket);
  // Matched rather than changed rows: an UPDATE that writes equal values still found its row.
  const unsigned long flags = CLIENT_MULTI_RESULTS | CLIENT_LOCAL_FILES | CLIENT_FOUND_ROWS;
  const char* database = settings.database.empty() ? nullptr : settings.database.c_str();
  const bool connected = LogOn([&] {
    return mysql_real_connect(m, settings.server.c_str(), settings.username.c_str(), settings.password.c_str(),
                              database, static_cast<unsigned int>(settings.port), nullptr, flags) != nullptr;
  });
  if (!connected) RaiseMysql(m, {});
  KeepAlive();
  InstallLocalInfile();

  std::int64_t ignored = 0;
  auto packet = RunText("select @@max_allowed_packet", ignored);
  packet->Next();
  maxPacket_ = std::stoul(std::string(packet->Text(0)));
  // Read to its end: a result left before it would have its statement stopped from a second
  // connection.
  while (packet->Next()) {
  }
  packet.reset();
  const std::size_t serverPacket = maxPacket_;
  mysql_optionsv(m, MYSQL_OPT_MAX_ALLOWED_PACKET, &serverPacket);
}

MysqlSession::~MysqlSession() {
  if (!abandoned_ && abandonedReplies_.empty()) return;
  // The rest of a result left before its end and the reply of an array sent are not read: with
  // the socket shut, the client library's calls end at once, and the server stops the statement
  // as its client went away.
  if (const my_socket socket = mysql_get_socket(mysql_.get()); socket >= 0) shutdown(socket, SHUT_RDWR);
  for (MysqlPartInFlight& reply : abandonedReplies_)
    if (reply.InFlight()) AwaitReply(reply);
  if (abandoned_) mysql_free_result(abandoned_);
}

void MysqlSession::EndResult(MYSQL_RES* result) noexcept {
  ReadArrivedOrStop(result);
  mysql_free_result(result);
  MYSQL* mysql = mysql_.get();
  while (mysql_more_results(mysql) && mysql_next_result(mysql) == 0) {
    if (MYSQL_RES* more = mysql_store_result(mysql)) mysql_free_result(more);
  }
  streaming_ = nullptr;
}

void MysqlSession::Abandon(MYSQL_RES* result) noexcept {
  abandoned_ = result;
  streaming_ = nullptr;
}

void MysqlSession::AbandonReply(const MysqlPartInFlight& part) noexcept { abandonedReplies_.push_back(part); }

void MysqlSession::AwaitReply(MysqlPartInFlight& part) {
  if (part.wire) {
    if (part.status != 0) {
      ReadReplyAhead(part);
      if (part.wireReply.errorCode != CR_SERVER_LOST) part.wireReply = ReadWireReply();
      if (part.commitBehind && part.wireReply.errorCode != CR_SERVER_LOST) ReadCommitBehind(part);
    }
    part.status = 0;
    return;
  }
  while (part.status != 0) part.status = mysql_stmt_execute_cont(&part.result, part.stmt, AwaitSocket(part.status));
}

void MysqlSession::ReadReplyAhead(MysqlPartInFlight& part) {
  if (!std::exchange(part.replyAhead, false)) return;
  const MysqlWireReply ahead = ReadWireReply();
  // Without its transaction the part ran on its own, as any statement outside one.
  if (ahead.errorCode != 0) part.ownTransaction = false;
  if (ahead.errorCode == CR_SERVER_LOST) part.wireReply = ahead;
}

void MysqlSession::ReadCommitBehind(MysqlPartInFlight& part) {
  // The part's warnings are what its reply leaves, not the COMMIT's; a COMMIT that failed left
  // its rows unwritten, whatever the part's own reply said.
  MYSQL* mysql = mysql_.get();
  const unsigned warnings = mysql->warning_count;
  const MysqlWireReply commit = ReadWireReply();
  mysql->warning_count = warnings;
  if (commit.errorCode != 0 && part.wireReply.errorCode == 0) part.wireReply = commit;
}

void MysqlSession::FollowUp(MysqlPartInFlight& next, bool aheadWrote) noexcept {
  if (!next.ownTransaction || next.commitBehind || next.undo) return;
  if (!aheadWrote) {
    next.undo = true;
    return;
  }
  try {
    SendWireText(kCommitBehind);
    next.commitBehind = true;
    next.commits = true;
  } catch (...) {
    // A COMMIT cut short never ran: the part wrote nothing, even where its own reply, come before
    // the connection went, can still be read.
    next.undo = true;
  }
}

std::exception_ptr MysqlSession::UndoPart(const std::string& statement) noexcept {
  try {
    SendWireText(kUndoBehind);
    const MysqlWireReply reply = ReadWireReply();
    if (reply.errorCode != 0)
      RaiseMysqlError(reply.errorCode, MessageWithLossNote(mysql_.get(), reply.message.c_str()).c_str(),
                      reply.sqlState.c_str(), statement, false);
    throw rtl::EDatabaseError("The array was not run, as the array sent before it failed");
  } catch (...) {
    return std::current_exception();
  }
}

void MysqlSession::EndAbandoned() noexcept {
  if (abandoned_) EndResult(std::exchange(abandoned_, nullptr));
  while (!abandonedReplies_.empty()) {
    MysqlPartInFlight reply = std::move(abandonedReplies_.front());
    abandonedReplies_.pop_front();
    try {
      AwaitReply(reply);
      const bool wrote = reply.wire ? reply.wireReply.errorCode == 0 : reply.result == 0;
      if (!abandonedReplies_.empty()) FollowUp(abandonedReplies_.front(), wrote);
      if (reply.undo && reply.ownTransaction) UndoPart(std::string());
    } catch (...) {
      // Raised by a hook run while waiting; the next command meets the connection as it is.
    }
  }
}

void MysqlSession::DropAbandoned() noexcept {
  EndAbandoned();
  sendWithNext_.clear();
  // Behind a result still being read, the replies are not next on the connection yet.
  if (!streaming_)
    while (!sentBehind_.empty()) DropFirstBehind();
  CloseDeferred();
}

void MysqlSession::CloseStatement(MysqlStatementHandle stmt) noexcept {
  // The client library would read what is due to send the close.
  if (stmt && Occupied()) closeLater_.push_back(std::move(stmt));
}

void MysqlSession::CloseDeferred() noexcept {
  if (!Occupied()) closeLater_.clear();
}

void MysqlSession::SettleSentText() noexcept {
  if (sentText_.pending) ReadSentReply();
  CloseDeferred();
}

void MysqlSession::ReadArrivedOrStop(MYSQL_RES* result) noexcept {
  // A stop could reach a query sent behind this result's statement instead: mysql_free_result
  // reads the rest.
  if (!sentBehind_.empty()) return;
  for (int rows = 0; rows < kArrivedRows && !mysql_eof(result); ++rows) {
    MYSQL_ROW row = nullptr;
    int status = mysql_fetch_row_start(&row, result);
    if (status == 0) {
      // No row: the end, or an error that leaves nothing more to read.
      if (!row) return;
      continue;
    }
    // The next row is still on its way: the statement runs on. Stopped, it ends soon.
    StopRunningStatement();
    while (status != 0) status = mysql_fetch_row_cont(&row, result, AwaitSocket(status));
    return;
  }
  if (!mysql_eof(result)) StopRunningStatement();
}

MysqlHandle MysqlSession::OpenStopper() const noexcept {
  MysqlHandle stopper(mysql_init(nullptr));
  if (!stopper) return stopper;
  MYSQL* k = stopper.get();
  // A server that does not answer is not waited for longer than the connection itself waits.
  const unsigned int limit = static_cast<unsigned int>(ConnectTimeoutSeconds(settings_.networkTimeout));
  mysql_optionsv(k, MYSQL_OPT_CONNECT_TIMEOUT, &limit);
  mysql_optionsv(k, MYSQL_OPT_READ_TIMEOUT, &limit);
  mysql_optionsv(k, MYSQL_OPT_WRITE_TIMEOUT, &limit);
  if (settings_.port > 0) {
    const unsigned int tcp = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(k, MYSQL_OPT_PROTOCOL, &tcp);
  }
  if (!mysql_real_connect(k, settings_.server.c_str(), settings_.username.c_str(), settings_.password.c_str(), nullptr,
                          static_cast<unsigned int>(settings_.port), nullptr, 0))
    stopper.reset();
  return stopper;
}

void MysqlSession::StopRunningStatement() noexcept {
  const std::string kill = "KILL QUERY " + std::to_string(mysql_thread_id(mysql_.get()));
  // A kept connection the server has closed meanwhile (its idle time ran out) is opened anew, once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!stopper_) stopper_ = OpenStopper();
    if (!stopper_) return;
    if (mysql_real_query(stopper_.get(), kill.data(), kill.size()) == 0) return;
    const unsigned code = mysql_errno(stopper_.get());
    if (code != CR_SERVER_GONE_ERROR && code != CR_SERVER_LOST) return;
    stopper_.reset();
  }
}

void MysqlSession::CancelStatement() {
  if (std::exchange(cancelled_, true)) return;
  StopRunningStatement();
}

int MysqlSession::AwaitSocket(int status) {
  pollfd fd{};
  fd.fd = mysql_get_socket(mysql_.get());
  if (status & MYSQL_WAIT_READ) fd.events |= POLLIN;
  if (status & MYSQL_WAIT_WRITE) fd.events |= POLLOUT;
  if (status & MYSQL_WAIT_EXCEPT) fd.events |= POLLPRI;
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> deadline;
  if (status & MYSQL_WAIT_TIMEOUT)
    deadline = Clock::now() + std::chrono::milliseconds(mysql_get_timeout_value_ms(mysql_.get()));
  int ready = 0;
  std::optional<Clock::time_point> stopSeen;
  for (;;) {
    int timeout = wait_ || stopWaiting_ ? kWaitStepMs : -1;
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) {
        NoteTimeout();
        return MYSQL_WAIT_TIMEOUT;
      }
      timeout = timeout < 0 ? static_cast<int>(left) : std::min(timeout, static_cast<int>(left));
    }
    ready = poll(&fd, 1, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready != 0) break;
    if (GiveUpWaiting(stopSeen)) {
      shutdown(fd.fd, SHUT_RDWR);
      return status & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE | MYSQL_WAIT_EXCEPT);
    }
  }
  if (ready < 0 || (fd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
    return status & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE | MYSQL_WAIT_EXCEPT);
  int happened = 0;
  if (fd.revents & POLLIN) happened |= MYSQL_WAIT_READ;
  if (fd.revents & POLLOUT) happened |= MYSQL_WAIT_WRITE;
  if (fd.revents & POLLPRI) happened |= MYSQL_WAIT_EXCEPT;
  return happened;
}

int MysqlSession::RealQuery(std::string_view sql) {
  cancelled_ = false;
  if (!wait_) return mysql_real_query(mysql_.get(), sql.data(), sql.size());
  int failed = 0;
  int status = mysql_real_query_start(&failed, mysql_.get(), sql.data(), sql.size());
  while (status != 0) status = mysql_real_query_cont(&failed, mysql_.get(), AwaitSocket(status));
  return failed;
}

int MysqlSession::SendBoth(std::string_view sql, std::vector<std::string> behind) {
  cancelled_ = false;
  if (mysql_send_query(mysql_.get(), sql.data(), static_cast<unsigned long>(sql.size())) != 0) return 1;
  SendBehind(std::move(behind), NextCommandCommits());
  return ReadReply();
}

void MysqlSession::SendBehind(std::vector<std::string> behind, bool commits) {
  // A query that could not be sent leaves those after it unsent too: their replies would not
  // follow in order.
  for (std::string& query : behind) {
    if (mysql_send_query(mysql_.get(), query.data(), static_cast<unsigned long>(query.size())) != 0) return;
    sentBehind_.push_back(SentBehind{std::move(query), commits});
  }
}

void MysqlSession::DropFirstBehind() noexcept {
  ReadSentReplyAhead();
  if (sentBehind_.empty()) return;
  sentBehind_.pop_front();
  try {
    if (ReadReply() == 0 && mysql_field_count(mysql_.get()) != 0) {
      if (MYSQL_RES* rows = mysql_store_result(mysql_.get())) mysql_free_result(rows);
    }
  } catch (...) {
    // Raised by a hook run while waiting; the next command meets the connection as it is.
  }
}

std::optional<MysqlSession::SentBehind> MysqlSession::TakeBehind(std::string_view sql) {
  // Behind a result still being read, the replies are not next on the connection yet.
  if (streaming_) return std::nullopt;
  ReadSentReplyAhead();
  const auto taken = std::find_if(sentBehind_.begin(), sentBehind_.end(),
                                  [&](const SentBehind& behind) { return behind.mayTake && behind.sql == sql; });
  if (taken == sentBehind_.end()) return std::nullopt;
  EndAbandoned();
  for (auto before = taken - sentBehind_.begin(); before > 0; --before) DropFirstBehind();
  SentBehind front = std::move(sentBehind_.front());
  sentBehind_.pop_front();
  return front;
}

void MysqlSession::FailedInFront() noexcept {
  // The client library keeps the failure as the connection's error until it sends again, so the
  // replies behind are dropped and their queries sent anew when asked for.
  for (SentBehind& behind : sentBehind_) behind.mayTake = false;
}

int MysqlSession::ReadReply() {
  cancelled_ = false;
  if (!wait_) return mysql_read_query_result(mysql_.get());
  my_bool failed = 0;
  int status = mysql_read_query_result_start(&failed, mysql_.get());
  while (status != 0) status = mysql_read_query_result_cont(&failed, mysql_.get(), AwaitSocket(status));
  return failed;
}

MYSQL_ROW MysqlSession::FetchRow(MYSQL_RES* result) {
  if (!wait_) return mysql_fetch_row(result);
  MYSQL_ROW row = nullptr;
  int status = mysql_fetch_row_start(&row, result);
  while (status != 0) status = mysql_fetch_row_cont(&row, result, AwaitSocket(status));
  return row;
}

void MysqlSession::Settle() noexcept {
  DropAbandoned();
  if (MysqlSentArray* sent = std::exchange(sentArray_, nullptr)) sent->ReadAnswer();
  SettleSentText();
}

void MysqlSession::EnsureIdle() {
  Settle();
  if (sentText_.required && sentText_.failure) RaiseRequiredFailure();
  if (streaming_)
    throw rtl::EDatabaseError("The MySQL connection is busy: another query is still reading its result. "
                              "Read it to the end or close it first");
}

void MysqlSession::RaiseRequiredFailure() const {
  try {
    std::rethrow_exception(sentText_.failure);
  } catch (const rtl::EConnectionLost& loss) {
    // The statement asked for now never left: for it the loss is a plain one, whatever the
    // required statement's own commit may have been.
    throw rtl::EConnectionLost(loss.what(), loss.ErrorCode(), loss.SqlState(), loss.Statement());
  } catch (const rtl::EStatementCancelled& cancelled) {
    throw rtl::EStatementCancelled(cancelled.what(), cancelled.ErrorCode(), cancelled.SqlState(),
                                   cancelled.Statement());
  } catch (const rtl::EDatabaseError& failure) {
    throw rtl::EDatabaseError(failure.what(), failure.ErrorCode(), failure.SqlState(), failure.Statement());
  }
}

std::unique_ptr<ResultSet> MysqlSession::RunText(std::string_view sql, std::int64_t& affected,
                                                 const std::string* shown) {
  std::vector<std::string> behind = std::exchange(sendWithNext_, {});
  // The warnings of a statement without rows are read after it, and a query behind it would
  // replace them: the first of them is asked for right behind it, ahead of the queries behind,
  // when its text is wanted at all.
  if (!behind.empty() && !ReadsRows(sql) && WarningTexts()) behind.insert(behind.begin(), kFirstWarningSql);
  // Sent behind an earlier statement, its reply follows those of the queries sent ahead of it.
  std::optional<SentBehind> sentBefore = TakeBehind(sql);
  if (sentBefore) behind.clear();
  // A statement sent ahead is answered behind this one's send, one round trip for all; its
  // outcome stays for ReceiveText.
  const bool afterSent = !sentBefore && !ReadsRows(sql) && OnlyQuietSentTextDue();
  if (!sentBefore && !afterSent) EnsureIdle();
  affected = 0;
  lastWarnings_ = {};
  const auto statement = [&] { return shown ? *shown : std::string(sql); };
  bool commits = false;
  int failed = 0;
  if (sentBefore) {
    commits = sentBefore->commits;
    failed = ReadReply();
  } else if (afterSent) {
    const SentBehindText sent = SendBehindSentText(sql, std::move(behind));
    commits = Autocommits(sent.status) && sent.toLivePeer;
    failed = sent.failed;
  } else {
    commits = NextCommandCommits();
    failed = behind.empty() ? RealQuery(sql) : SendBoth(sql, std::move(behind));
  }
  if (failed != 0) {
    FailedInFront();
    RaiseMysql(mysql_.get(), statement(), commits);
  }
  if (mysql_field_count(mysql_.get()) == 0) {
    affected = static_cast<std::int64_t>(mysql_affected_rows(mysql_.get()));
    // A query sent behind (a SELECT ... INTO went first) has run since: only the count is this
    // one's, unless the first warning was asked for right behind it.
    NoteWarnings(WarningTexts() && (sentBehind_.empty() || sentBehind_.front().sql == kFirstWarningSql));
    return nullptr;
  }
  MYSQL_RES* result = mysql_use_result(mysql_.get());
  if (!result) {
    FailedInFront();
    RaiseMysql(mysql_.get(), statement());
  }
  return std::make_unique<MysqlTextResult>(*this, result, statement());
}

void MysqlSession::SendText(std::string_view sql, bool required) {
  // Queries asked to travel with the next statement go behind this one, where they may.
  std::vector<std::string> behind = std::exchange(sendWithNext_, {});
  // A statement that sets variables and whose warnings are only counted we write ourselves, so
  // that a prepare of ours may follow it in the same round trip (PrepareBehindSentText); one not
  // required, only when no query is to travel behind it.
  const bool wire =
      (required || behind.empty()) && !WarningTexts() && SetsVariables(sql) && SpeaksPlainly() && FitsOnePacket(sql);
  // A statement sent before and never received is read first; its outcome is dropped, unless it
  // was required and failed: then this one does not go either. One of ours that nothing waits on
  // is answered ahead of this one instead, when this one is ours too: one round trip for both.
  // One reply at most is due ahead, so a third such statement waits for the first.
  const bool quietAhead = wire && sentText_.wire && !sentText_.quietAhead && OnlyQuietSentTextDue();
  if (!quietAhead) Settle();
  if (sentText_.required && sentText_.failure) RaiseRequiredFailure();
  BeginSentText();
  sentText_.warningText = WarningTexts();
  sentText_.required = required;
  sentText_.quietAhead = quietAhead;
  sentShown_.assign(sql.substr(0, kShownBytes));
  try {
    if (!quietAhead) EnsureIdle();
    lastWarnings_ = {};
    sentCommits_ = NextCommandCommits();
    // Sent whole before it returns; the reply is read when it is asked for or the connection is
    // needed again.
    sentText_.wire = wire;
    if (sentText_.wire)
      SendWireText(sql);
    else if (mysql_send_query(mysql_.get(), sql.data(), static_cast<unsigned long>(sql.size())) != 0)
      RaiseMysql(mysql_.get(), sentShown_, sentCommits_);
    sentText_.pending = true;
    // Their replies follow this one's, which is always read first (ReadSentReplyAhead). Not
    // behind a statement whose warning text is read: the query asking for it comes after its
    // reply, and a query behind would have replaced its warnings by then.
    if (!required && !sentText_.wire && !sentText_.warningText) SendBehind(std::move(behind), sentCommits_);
  } catch (...) {
    sentText_.failure = std::current_exception();
  }
}

void MysqlSession::ReadSentReplyAhead() noexcept {
  if (!sentText_.pending || sentBehind_.empty()) return;
  ReadSentReply();
  // As behind any statement that failed, the replies behind are dropped, not taken.
  if (sentText_.failure) FailedInFront();
}

void MysqlSession::ReadSentReply() noexcept {
  sentText_.pending = false;
  MYSQL* mysql = mysql_.get();
  try {
    // Its outcome is dropped, as reading it before this one was sent would have dropped it; a
    // lost connection shows in this one's reply.
    if (std::exchange(sentText_.quietAhead, false)) ReadWireReply();
    if (sentText_.wire) {
      const MysqlWireReply reply = ReadWireReply();
      if (reply.errorCode != 0)
        RaiseMysqlError(reply.errorCode, MessageWithLossNote(mysql, reply.message.c_str()).c_str(),
                        reply.sqlState.c_str(), sentShown_, sentCommits_);
      sentText_.outcome.affected = static_cast<std::int64_t>(reply.affected);
    } else if (mysql_read_query_result(mysql) != 0) {
      RaiseMysql(mysql, sentShown_, sentCommits_);
    } else if (mysql_field_count(mysql) != 0) {
      // Rows are no part of a statement sent this way: they are read and dropped.
      if (MYSQL_RES* rows = mysql_store_result(mysql)) mysql_free_result(rows);
    } else {
      sentText_.outcome.affected = static_cast<std::int64_t>(mysql_affected_rows(mysql));
    }
    sentText_.outcome.warnings = ReadWarnings(sentText_.warningText);
  } catch (...) {
    sentText_.failure = std::current_exception();
  }
}

TextOutcome MysqlSession::ReceiveText() {
  ReadSentReplyAhead();
  if (sentText_.pending) ReadSentReply();
  const TextOutcome outcome = Session::ReceiveText();
  lastWarnings_ = outcome.warnings;
  return outcome;
}

StatementWarnings MysqlSession::ReadWarnings(bool text) {
  StatementWarnings warnings;
  warnings.count = mysql_warning_count(mysql_.get());
  if (warnings.count == 0 || !text) return warnings;
  std::int64_t ignored = 0;
  auto first = RunText(kFirstWarningSql, ignored);
  if (first && first->Next()) {
    warnings.first =
        std::string(first->Text(0)) + " " + std::string(first->Text(1)) + ": " + std::string(first->Text(2));
    warnings.firstCode = std::stoi(std::string(first->Text(1)));
    while (first->Next()) {
    }
  }
  return warnings;
}

unsigned MysqlSession::ServerStatus() const {
  unsigned int status = 0;
  mariadb_get_infov(mysql_.get(), MARIADB_CONNECTION_SERVER_STATUS, &status);
  return status;
}

bool MysqlSession::PeerClosed() const {
  const my_socket socket = mysql_get_socket(mysql_.get());
  if (socket < 0) return true;
  pollfd polled{socket, POLLIN | POLLRDHUP, 0};
  if (poll(&polled, 1, 0) <= 0) return false;
  if ((polled.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0) return true;
  char byte = 0;
  return recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

bool MysqlSession::ReplyArriving() const {
  const my_socket socket = mysql_get_socket(mysql_.get());
  if (socket < 0) return true;
  pollfd polled{socket, POLLIN, 0};
  return poll(&polled, 1, 0) != 0;
}

bool MysqlSession::Ended() const {
  if (PeerClosed()) return true;
  if (Occupied() || sentArray_ || streaming_) return false;
  pollfd polled{mysql_get_socket(mysql_.get()), POLLIN, 0};
  return poll(&polled, 1, 0) > 0;
}

bool MysqlSession::NextCommandCommits() const { return Autocommits(ServerStatus()) && !PeerClosed(); }

bool MysqlSession::Autocommits(unsigned status) {
  return (status & SERVER_STATUS_AUTOCOMMIT) != 0 && (status & SERVER_STATUS_IN_TRANS) == 0;
}

SqlSyntax MysqlSession::Syntax() const {
  // The server reports the mode in the status of every reply, so a SET sql_mode counts at once.
  return (ServerStatus() & SERVER_STATUS_NO_BACKSLASH_ESCAPES) != 0 ? SqlSyntax::MysqlNoBackslashEscapes
                                                                    : SqlSyntax::Mysql;
}

std::string MysqlSession::ServerVersion() { return mysql_get_server_info(mysql_.get()); }

std::string MysqlSession::SessionSettingsStatement() {
  static constexpr const char* kNames[] = {"sql_mode", "time_zone", "default_storage_engine", "innodb_strict_mode"};
  std::string select = "SELECT ";
  for (std::size_t i = 0; i < std::size(kNames); ++i)
    select += std::string(i > 0 ? ", " : "") + "@@SESSION." + kNames[i];
  std::int64_t affected = 0;
  const std::unique_ptr<ResultSet> result = RunText(select, affected);
  if (!result || !result->Next()) throw rtl::EDatabaseError("The session's settings could not be read");
  std::string statement = "SET SESSION ";
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    const std::string value(result->Text(i));
    // Names of modes, zones and engines, and switches: spelled the same whichever way the
    // other session reads quotes and backslashes.
    const auto all = [&value](auto isIn) { return std::all_of(value.begin(), value.end(), isIn); };
    if (!all([](char c) { return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_,+-:/", c) != nullptr; }))
      throw rtl::EDatabaseError("The session's " + std::string(kNames[i]) + " cannot be passed on");
    // A switch is read back as a number, and set only as one.
    const bool number = !value.empty() && all([](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    statement += std::string(i > 0 ? ", " : "") + kNames[i] + " = " + (number ? value : "'" + value + "'");
  }
  // Read to its end, which frees the connection without stopping the statement.
  while (result->Next()) {}
  return statement;
}

void MysqlSession::SetDatabase(const std::string& name) {
  EnsureIdle();
  if (mysql_select_db(mysql_.get(), name.c_str()) != 0) RaiseMysql(mysql_.get(), "USE " + QuoteName(name));
}

// Beginning a transaction commits nothing: losing its reply leaves nothing in doubt.
void MysqlSession::StartTransaction() { RunCommand("START TRANSACTION", false); }

// A COMMIT sent after the server closed the connection never arrived: those rows are certainly
// not committed. Sent to a live connection, a loss before the reply leaves it unknown.
void MysqlSession::Commit() { RunCommit("COMMIT"); }

void MysqlSession::CommitAndChain() { RunCommit("COMMIT AND CHAIN"); }

void MysqlSession::RunCommit(const std::string& sql) {
  if (!OnlyQuietSentTextDue()) return RunCommand(sql, InTransaction() && !PeerClosed());
  const SentBehindText behind = SendBehindSentText(sql);
  if (behind.failed != 0)
    RaiseMysql(mysql_.get(), sql, (behind.status & SERVER_STATUS_IN_TRANS) != 0 && behind.toLivePeer);
}

// The server runs the statement ahead first whatever it gives, as it would with its reply read
// before sql was sent.
MysqlSession::SentBehindText MysqlSession::SendBehindSentText(std::string_view sql, std::vector<std::string> queries) {
  cancelled_ = false;
  SentBehindText behind{0, ServerStatus(), !PeerClosed()};
  const bool sent = mysql_send_query(mysql_.get(), sql.data(), static_cast<unsigned long>(sql.size())) == 0;
  if (sent) SendBehind(std::move(queries), Autocommits(behind.status) && behind.toLivePeer);
  ReadSentReply();
  // The statement ahead may have begun or ended a transaction, as far as its reply tells.
  if (!sentText_.failure) behind.status = ServerStatus();
  behind.failed = sent ? ReadReply() : 1;
  CloseDeferred();
  return behind;
}

void MysqlSession::RunCommand(const std::string& sql, bool commitInFlight) {
  EnsureIdle();
  if (mysql_real_query(mysql_.get(), sql.data(), sql.size()) != 0) RaiseMysql(mysql_.get(), sql, commitInFlight);
}

void MysqlSession::Rollback() { ExecuteDirect("ROLLBACK"); }

bool MysqlSession::InTransaction() {
  // A statement sent ahead may have begun or ended one.
  Settle();
  return (ServerStatus() & SERVER_STATUS_IN_TRANS) != 0;
}

void MysqlSession::ExecuteDirect(const std::string& sql) {
  std::int64_t affected = 0;
  RunText(sql, affected);
}

std::unique_ptr<ScriptSplitter> MysqlSession::SplitScript(std::string script) {
  return std::make_unique<MysqlSplitter>(script, Syntax());
}

std::string MysqlSession::QuoteName(std::string_view name) const {
  std::string quoted = "`";
  for (char c : name) quoted += c == '`' ? std::string("``") : std::string(1, c);
  return quoted + "`";
}

std::string MysqlSession::Literal(const Value& value) const {
  std::string literal;
  AppendLiteral(value, literal);
  return literal;
}

void MysqlSession::AppendLiteral(const Value& value, std::string& out) const {
  if (auto common = CommonLiteral(value)) {
    out += *common;
    return;
  }
  // Escaping at most doubles each byte; the quotes go around.
  const std::size_t at = out.size();
  out.resize(at + value.Bytes().size() * 2 + 2);
  out[at] = '\'';
  const auto length = mysql_real_escape_string(mysql_.get(), out.data() + at + 1, value.Bytes().data(),
                                               static_cast<unsigned long>(value.Bytes().size()));
  out[at + 1 + length] = '\'';
  out.resize(at + length + 2);
}

std::unique_ptr<Session> OpenMysqlSession(const ConnectionSettings& settings) {
  return std::make_unique<MysqlSession>(settings);
}

} // namespace dac::detail
