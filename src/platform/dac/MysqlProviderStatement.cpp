#include "platform/dac/MysqlProvider.h"

#include "platform/dac/MysqlBulkCommand.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <mysqld_error.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <exception>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace dac::detail {
namespace {

/// A prepared statement holds at most this many placeholders.
constexpr std::size_t kMaxPlaceholders = 65535;
/// Room in a packet for the command, statement id, flags, NULL bitmap header and margin.
constexpr std::size_t kPacketReserve = 4096;
/// Bytes per value besides its data: type code, length prefix and NULL bit, generously.
constexpr std::size_t kValueOverhead = 12;
/// Multi-row statements kept prepared: the full batch and the remainder.
constexpr std::size_t kCachedRowCounts = 2;
/// Set before a bulk command that is not all or nothing by itself is sent.
constexpr const char* kSentSavepoint = "dac_sent";

MYSQL_BIND BindOf(const Value& value) {
  MYSQL_BIND bind{};
  auto* data = const_cast<char*>(value.Bytes().data());
  switch (value.kind) {
  case Value::Kind::Null:
    bind.buffer_type = MYSQL_TYPE_NULL;
    break;
  case Value::Kind::Text:
  case Value::Kind::Bytes:
    bind.buffer_type = value.kind == Value::Kind::Text ? MYSQL_TYPE_STRING : MYSQL_TYPE_BLOB;
    bind.buffer = data;
    bind.buffer_length = value.Bytes().size();
    break;
  case Value::Kind::Int64:
    bind.buffer_type = MYSQL_TYPE_LONGLONG;
    bind.buffer = const_cast<std::int64_t*>(&value.int64);
    break;
  case Value::Kind::Float:
    bind.buffer_type = MYSQL_TYPE_DOUBLE;
    bind.buffer = const_cast<double*>(&value.number);
    break;
  case Value::Kind::Boolean:
    bind.buffer_type = MYSQL_TYPE_TINY;
    bind.buffer = const_cast<bool*>(&value.boolean);
    break;
  }
  return bind;
}

std::size_t WireSize(const Value& value) {
  const bool sized = value.kind == Value::Kind::Text || value.kind == Value::Kind::Bytes;
  return kValueOverhead + (sized ? value.Bytes().size() : sizeof(double));
}

/// Where the "?" placeholders of a native statement stand, outside literals and comments.
std::vector<std::size_t> PlaceholderPositions(const std::string& native, SqlSyntax syntax) {
  const auto mask = MaskSql(native, syntax);
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < mask.size(); ++i)
    if (mask[i] == '?') positions.push_back(i);
  return positions;
}

/// A statement prepared by a command of the session's own, closed with the object that keeps it.
class WirePreparedStatement {
public:
  explicit WirePreparedStatement(MysqlSession& session) : session_(session) {}
  ~WirePreparedStatement() {
    if (id_) session_.CloseWireStatement(*id_);
  }
  WirePreparedStatement(const WirePreparedStatement&) = delete;
  WirePreparedStatement& operator=(const WirePreparedStatement&) = delete;

  void Keep(std::uint32_t id) { id_ = id; }
  explicit operator bool() const { return id_.has_value(); }
  std::uint32_t Id() const { return *id_; }

private:
  MysqlSession& session_;
  std::optional<std::uint32_t> id_;
};

/// A statement on MySQL. Without parameters it runs as plain text. With parameters it is
/// prepared on the server, unless it returns rows: results are always read as the server's
/// own text, so such a statement gets its values as literals escaped by the client library.
/// A SELECT is known to return rows without asking the server, which saves a round trip.
///
/// An insert of one values group runs an array as multi-row statements. An array that one
/// statement carries is sent by SendArray without waiting for its reply, so that the server
/// inserts while the caller fills the next; any other use of the connection reads the reply
/// first, and destroying the statement leaves that to the connection's next use.
class MysqlStatement final : public Statement, private MysqlSentArray {
public:
  MysqlStatement(MysqlSession& session, const ParsedSql& sql)
      : Statement(session), session_(session), syntax_(session.Syntax()), native_(sql.native),
        placeholders_(sql.placeholders.size()), wirePrepared_(session) {
    if (placeholders_ == 0) return;
    // A query's rows are read as text: it is not prepared only to learn that it returns rows.
    if (!ReadsRows(native_)) Prepare();
    if (IsPrepared()) {
      RequireMarks(paramCount_, placeholders_, native_);
      const auto group = FindValuesGroup(native_, syntax_);
      if (group && group->placeholdersBefore == 0 && group->placeholdersInside != 0) group_ = group;
    } else {
      positions_ = PlaceholderPositions(native_, syntax_);
      RequireMarks(positions_.size(), placeholders_, native_);
    }
  }

  ~MysqlStatement() override {
    // Read by the connection's next use, which also closes the statement whose reply is due:
    // a destructor waits for nothing.
    if (!parts_.empty()) session_.SetSentArray(nullptr);
    for (const MysqlPartInFlight& part : parts_) session_.AbandonReply(part);
    session_.CloseStatement(std::move(prepared_));
    for (auto& [rows, stmt] : multiRow_) session_.CloseStatement(std::move(stmt));
  }

  std::unique_ptr<ResultSet> Run(const Slots& slots) override {
    affected_ = 0;
    if (!IsPrepared()) {
      if (placeholders_ == 0) return session_.RunText(native_, affected_);
      return session_.RunText(WithLiterals(slots), affected_, &native_);
    }
    binds_.clear();
    for (const Value* value : slots) binds_.push_back(BindOf(*value));
    affected_ = Execute(Native(), native_);
    return nullptr;
  }

  std::int64_t RowsAffected() const override { return affected_; }

  std::int64_t RunArray(const std::vector<std::size_t>& placeholders, const Params& params,
                        std::size_t count) override {
    if (!group_) return RunUngrouped(placeholders, params, count);
    const auto chunks = Chunks(placeholders, params, 0, count);
    std::optional<AtomicScope> scope;
    if (chunks.size() > 1) scope.emplace(session_);
    const std::int64_t affected = RunChunks(placeholders, params, 0, chunks);
    if (scope) scope->Commit();
    return affected;
  }

  void SendArray(const std::vector<std::size_t>& placeholders, const Params& params, std::size_t count,
                 std::unique_ptr<BuiltArray> built, bool behind) override {
    // One command carries the array: its values group repeated, or, for a statement without one
    // (an update, say), a bulk command inside the caller's transaction, which a savepoint makes
    // all or nothing. A command built ahead is a bulk command the server runs, within its packet.
    auto command = std::unique_ptr<MysqlBulkCommand>(dynamic_cast<MysqlBulkCommand*>(built.release()));
    if (command && (command->Count() != count || command->Builder() != this)) command.reset();
    if (behind && command && SendsBehind(command.get())) return KeepArrayOutcome([&] { return SendBehind(*command); });
    const bool oneCommand = (command || Chunks(placeholders, params, 0, count).size() == 1) &&
                            (group_ || (IsPrepared() && session_.InTransaction() &&
                                        (command || CanRunBulk(session_, placeholders, params, count))));
    if (!oneCommand) return Statement::SendArray(placeholders, params, count, nullptr, false);
    KeepArrayOutcome([&] { return StartArray(placeholders, params, count, std::move(command)); });
  }

  std::unique_ptr<BuiltArray> BuildArray(const std::vector<std::size_t>& placeholders, const Params& params,
                                         std::size_t count) const override {
    return BuildCommand(placeholders, params, count);
  }

  bool SendsBehind(const BuiltArray* built) const override {
    // Only a command of ours goes behind one of ours, each all or nothing by itself, and never
    // inside a transaction of the caller's, which the transaction it begins would end.
    const auto* command = dynamic_cast<const MysqlBulkCommand*>(built);
    if (!command || command->Builder() != this || !group_ || parts_.size() != 1) return false;
    const MysqlPartInFlight& ahead = parts_.front();
    return ahead.wire && !ahead.undo && (ahead.ownTransaction ? ahead.commitBehind : ahead.commits);
  }

  bool ArrayAnswered() override {
    if (sentArrays_.empty() || !sentArrays_.front().due) return true;
    if (!session_.ReplyArriving()) return false;
    // The savepoint's or the transaction's reply, sent right ahead of the array, comes first:
    // once it is read, the array's own is looked for.
    MysqlPartInFlight& front = parts_.front();
    if (!front.wire || !front.replyAhead) return true;
    session_.ReadReplyAhead(front);
    return front.wireReply.errorCode != 0 || session_.ReplyArriving();
  }

  std::int64_t ReceiveArray() override {
    if (!sentArrays_.empty() && sentArrays_.front().due) ReadFront();
    return Statement::ReceiveArray();
  }

private:
  /// A statement without a values group to repeat (an update, say) runs over the array in bulk
  /// commands, each as large as the packet allows, where the server takes them; else row after
  /// row. All or nothing either way.
  std::int64_t RunUngrouped(const std::vector<std::size_t>& placeholders, const Params& params, std::size_t count) {
    if (!IsPrepared() || !CanRunBulk(session_, placeholders, params, count))
      return Statement::RunArray(placeholders, params, count);
    AtomicScope scope(session_);
    std::int64_t affected = 0;
    std::size_t first = 0;
    for (const std::size_t rows : Chunks(placeholders, params, 0, count)) {
      affected += RunBulk(session_, Native(), native_, placeholders, params, first, rows);
      first += rows;
    }
    scope.Commit();
    return affected;
  }

  /// Prepares the statement on the server: behind a required statement sent ahead in the same
  /// round trip where the session can (the client library's own handle is then made only when a
  /// path needs it), else through the client library. Not prepared where the server cannot
  /// prepare such a statement or it returns rows.
  void Prepare() {
    if (session_.MayPrepareBehindSentText(native_)) {
      const std::optional<MysqlWirePrepared> wire = session_.PrepareBehindSentText(native_);
      if (!wire) return;
      if (wire->columns > 0) return session_.CloseWireStatement(wire->id);
      wirePrepared_.Keep(wire->id);
      paramCount_ = wire->params;
      return;
    }
    session_.EnsureIdle();
    prepared_ = PrepareNative(native_, /*allowUnsupported=*/true);
    if (prepared_ && mysql_stmt_field_count(prepared_.get()) > 0) prepared_.reset();
    if (prepared_) paramCount_ = mysql_stmt_param_count(prepared_.get());
  }

  bool IsPrepared() const { return prepared_ || wirePrepared_; }

  /// The client library's handle of the prepared statement, made now if it was prepared by us:
  /// once the replies due on the connection are read, as the library reads the next one as its.
  MYSQL_STMT* Native() {
    if (!prepared_) {
      session_.EnsureIdle();
      prepared_ = PrepareNative(native_, /*allowUnsupported=*/false);
    }
    return prepared_.get();
  }

  /// The server's number for the prepared statement.
  std::uint32_t StatementId() const {
    return wirePrepared_ ? wirePrepared_.Id() : static_cast<std::uint32_t>(prepared_->stmt_id);
  }

  MysqlStatementHandle PrepareNative(const std::string& sql, bool allowUnsupported) {
    session_.DropAbandoned();
    session_.SettleSentText();
    MysqlStatementHandle stmt(mysql_stmt_init(session_.Handle()));
    if (!stmt) RaiseMysql(session_.Handle(), sql);
    if (mysql_stmt_prepare(stmt.get(), sql.data(), sql.size()) == 0) return stmt;
    if (allowUnsupported && mysql_stmt_errno(stmt.get()) == ER_UNSUPPORTED_PS) return nullptr;
    RaiseMysqlStatement(stmt.get(), sql);
  }

  std::int64_t Execute(MYSQL_STMT* stmt, const std::string& sql) {
    session_.EnsureIdle();
    if (mysql_stmt_bind_param(stmt, binds_.data()) != 0) RaiseMysqlStatement(stmt, sql);
    SendLongValues(session_, stmt, binds_, sql);
    const bool commits = session_.NextCommandCommits();
    if (mysql_stmt_execute(stmt) != 0) RaiseMysqlStatement(stmt, sql, commits);
    const auto affected = static_cast<std::int64_t>(mysql_stmt_affected_rows(stmt));
    session_.NoteWarnings(session_.WarningTexts());
    return affected;
  }

  void BindRows(const std::vector<std::size_t>& placeholders, const Params& params, std::size_t first,
                std::size_t rows) {
    binds_.clear();
    for (std::size_t r = first; r < first + rows; ++r)
      for (std::size_t p : placeholders) binds_.push_back(BindOf(params[p].Element(r)));
  }

  /// Runs the chunks one after the other, starting at element first.
  std::int64_t RunChunks(const std::vector<std::size_t>& placeholders, const Params& params, std::size_t first,
                         const std::vector<std::size_t>& chunks) {
    std::int64_t affected = 0;
    for (const std::size_t rows : chunks) {
      BindRows(placeholders, params, first, rows);
      affected += Execute(MultiRow(*group_, rows), native_);
      first += rows;
    }
    return affected;
  }

  /// Sends the array as one command, whole, and leaves its reply to be read by ReadAnswer; the
  /// rows it affected are known then. Where the server takes arrays, it runs the statement over
  /// them in bulk, which it does faster than a statement of many values groups: as the command
  /// built ahead, or built now, and written on the socket by us where the connection is plain,
  /// else as the client library sends it.
  std::int64_t StartArray(const std::vector<std::size_t>& placeholders, const Params& params, std::size_t count,
                          std::unique_ptr<MysqlBulkCommand> command) {
    session_.EnsureIdle();
    const bool undoesToSavepoint = !group_;
    if (!command) command = BuildCommand(placeholders, params, count);
    if (command) {
      // The savepoint goes right ahead of the command, in the same round trip.
      if (undoesToSavepoint) session_.SendWireText(std::string("SAVEPOINT ") + kSentSavepoint);
      const bool commits = session_.NextCommandCommits();
      session_.SendWire(command->Wire(), native_);
      parts_.push_back({nullptr, MYSQL_WAIT_READ, 0, commits, false, undoesToSavepoint, true, undoesToSavepoint, {}});
      sentArrays_.back().due = true;
      session_.SetSentArray(this);
      return 0;
    }
    if (undoesToSavepoint) session_.ExecuteDirect(std::string("SAVEPOINT ") + kSentSavepoint);
    const bool bulk =
        session_.RunsArraysInBulk() && bulkArrays_.Bind(Native(), native_, placeholders, params, 0, count);
    MYSQL_STMT* stmt = bulk ? Native() : MultiRow(*group_, count);
    if (!bulk) {
      BindRows(placeholders, params, 0, count);
      if (mysql_stmt_bind_param(stmt, binds_.data()) != 0) RaiseMysqlStatement(stmt, native_);
      SendLongValues(session_, stmt, binds_, native_);
    }
    MysqlPartInFlight& part =
        parts_.emplace_back(MysqlPartInFlight{stmt, 0, 0, session_.NextCommandCommits(), bulk, undoesToSavepoint, false, false, {}});
    sentArrays_.back().due = true;
    part.status = mysql_stmt_execute_start(&part.result, stmt);
    session_.SetSentArray(this);
    // The server starts on a statement only when all of it has arrived.
    while (part.status & MYSQL_WAIT_WRITE)
      part.status = mysql_stmt_execute_cont(&part.result, stmt, session_.AwaitSocket(part.status));
    return 0;
  }

  /// Writes the array's command right behind the one whose reply is due, without reading that
  /// reply, within a transaction begun right ahead of it, so that the server runs it as soon as
  /// it is done with the one before. The transaction is committed once the array before is
  /// answered written, and undone when that one failed (MysqlSession::FollowUp).
  std::int64_t SendBehind(const MysqlBulkCommand& command) {
    session_.SendWireText("START TRANSACTION");
    session_.SendWire(command.Wire(), native_);
    parts_.push_back({nullptr, MYSQL_WAIT_READ, 0, false, false, false, true, true, {}, true});
    sentArrays_.back().due = true;
    return 0;
  }

  /// Waits for the replies of the arrays sent that are still due, in order, and keeps their
  /// outcomes.
  void ReadAnswer() noexcept override {
    while (!parts_.empty()) ReadFront();
  }

  /// Waits for the reply of the earliest array whose reply is due and keeps its outcome; the
  /// array sent behind it is committed or undone by it.
  void ReadFront() noexcept {
    MysqlPartInFlight part = std::move(parts_.front());
    parts_.pop_front();
    if (parts_.empty()) session_.SetSentArray(nullptr);
    SentArray& sent = *std::find_if(sentArrays_.begin(), sentArrays_.end(), [](const SentArray& a) { return a.due; });
    sent.due = false;
    ReadPart(part, sent);
    if (!parts_.empty()) session_.FollowUp(parts_.front(), !sent.failure);
    if (!part.undo || !part.ownTransaction || IsLoss(sent.failure)) return;
    if (std::exception_ptr undone = session_.UndoPart(native_)) sent.failure = std::move(undone);
  }

  static bool IsLoss(const std::exception_ptr& failure) {
    try {
      if (failure) std::rethrow_exception(failure);
    } catch (const rtl::EConnectionLost&) {
      return true;
    } catch (...) {
    }
    return false;
  }

  void ReadPart(MysqlPartInFlight& part, SentArray& sent) noexcept {
    struct SingleAgain {
      const MysqlPartInFlight& part;
      ~SingleAgain() {
        if (part.bulk) EndBulk(part.stmt);
      }
    } singleAgain{part};
    try {
      session_.AwaitReply(part);
      const MysqlWireReply& reply = part.wireReply;
      if (reply.errorCode != 0)
        RaiseMysqlError(reply.errorCode, MessageWithLossNote(session_.Handle(), reply.message.c_str()).c_str(),
                        reply.sqlState.c_str(), native_, part.commits);
      if (part.result != 0) RaiseMysqlStatement(part.stmt, native_, part.commits);
      sent.affected = static_cast<std::int64_t>(part.wire ? reply.affected : mysql_stmt_affected_rows(part.stmt));
      // The text of a warning would need a query, which cannot pass the reply still due behind.
      session_.NoteWarnings(parts_.empty());
    } catch (...) {
      sent.failure = std::current_exception();
      if (part.undoesToSavepoint) UndoToSentSavepoint();
    }
  }

  /// The bulk command of the first count elements, as we send it ourselves; none where the
  /// connection or the server cannot take it, or the elements cannot go as one array.
  std::unique_ptr<MysqlBulkCommand> BuildCommand(const std::vector<std::size_t>& placeholders, const Params& params,
                                                 std::size_t count) const {
    if (!IsPrepared() || !session_.SpeaksPlainly() || !session_.RunsArraysInBulk()) return nullptr;
    auto command = std::make_unique<MysqlBulkCommand>();
    if (!command->Build(StatementId(), placeholders, params, 0, count, session_.MaxPacket())) return nullptr;
    command->SetBuilder(this);
    return command;
  }

  /// A bulk command that stopped at a failing element leaves the elements before it done.
  void UndoToSentSavepoint() noexcept {
    try {
      session_.ExecuteDirect(std::string("ROLLBACK TO SAVEPOINT ") + kSentSavepoint);
    } catch (...) {
      // The failure of the array is the one to report; a connection lost undid the work anyway.
    }
  }

  std::string WithLiterals(const Slots& slots) const {
    std::string text;
    std::size_t from = 0;
    for (std::size_t i = 0; i < positions_.size(); ++i) {
      text.append(native_, from, positions_[i] - from);
      text += session_.Literal(*slots[i]);
      from = positions_[i] + 1;
    }
    return text.append(native_, from);
  }

  /// Rows per statement for count elements from first: as many as the placeholder limit and
  /// the server's packet allow.
  std::vector<std::size_t> Chunks(const std::vector<std::size_t>& placeholders, const Params& params, std::size_t first,
                                  std::size_t count) const {
    const std::size_t maxRows = kMaxPlaceholders / placeholders.size();
    const std::size_t budget = session_.MaxPacket() > kPacketReserve + native_.size()
                                   ? session_.MaxPacket() - kPacketReserve - native_.size()
                                   : 0;
    // Summed parameter by parameter, each walking its own array in order: a wide row's values
    // lie in as many arrays.
    std::vector<std::size_t> rowBytes(count, native_.size());
    for (std::size_t p : placeholders) {
      const Param& param = params[p];
      for (std::size_t i = 0; i < count; ++i) rowBytes[i] += WireSize(param.Element(first + i));
    }
    std::vector<std::size_t> chunks;
    std::size_t rows = 0, bytes = 0;
    for (const std::size_t size : rowBytes) {
      if (rows > 0 && (rows == maxRows || bytes + size > budget)) {
        chunks.push_back(rows);
        rows = bytes = 0;
      }
      ++rows;
      bytes += size;
    }
    if (rows > 0) chunks.push_back(rows);
    return chunks;
  }

  /// The statement of rows values groups; never called while an array is in flight, as it may
  /// close a statement it no longer keeps.
  MYSQL_STMT* MultiRow(const ValuesGroup& group, std::size_t rows) {
    if (rows == 1) return Native();
    auto it = multiRow_.find(rows);
    if (it != multiRow_.end()) return it->second.get();
    if (multiRow_.size() >= kCachedRowCounts) {
      session_.CloseStatement(std::move(multiRow_.begin()->second));
      multiRow_.erase(multiRow_.begin());
    }
    const std::string_view row(native_.data() + group.begin, group.end - group.begin);
    std::string sql = native_.substr(0, group.end);
    sql.reserve(native_.size() + (rows - 1) * (row.size() + 1));
    for (std::size_t r = 1; r < rows; ++r) sql.append(",").append(row);
    sql.append(native_, group.end);
    return multiRow_.emplace(rows, PrepareNative(sql, false)).first->second.get();
  }

  MysqlSession& session_;
  /// The lexical rules the statement was parsed under; its literals are found by the same.
  SqlSyntax syntax_;
  std::string native_;
  std::size_t placeholders_;
  /// The client library's handle of the prepared statement; none for a statement run as text,
  /// and until a path needs it for one prepared by us.
  MysqlStatementHandle prepared_;
  /// The statement as prepared by us behind a statement sent ahead; closed also when the
  /// constructor fails after preparing it.
  WirePreparedStatement wirePrepared_;
  unsigned long paramCount_ = 0;
  /// The values group a prepared insert repeats for many rows; none for other statements.
  std::optional<ValuesGroup> group_;
  std::map<std::size_t, MysqlStatementHandle> multiRow_;
  std::vector<MYSQL_BIND> binds_;
  /// The column arrays of the bulk commands SendArray sends, their storage kept for the next.
  BulkArrays bulkArrays_;
  std::vector<std::size_t> positions_;
  std::int64_t affected_ = 0;
  /// The arrays sent whose replies are still to be read, in order: two at most, the second sent
  /// behind the first (SendsBehind).
  std::deque<MysqlPartInFlight> parts_;
};

} // namespace

namespace {

/// The statement's first word: its letters after any leading white space.
std::string_view FirstWord(std::string_view native) {
  const std::size_t start = std::min(native.find_first_not_of(" \t\r\n"), native.size());
  const auto end = std::find_if(native.begin() + static_cast<std::ptrdiff_t>(start), native.end(),
                                [](unsigned char c) { return !std::isalpha(c); });
  return {native.data() + start, static_cast<std::size_t>(end - native.begin()) - start};
}

} // namespace

bool ReadsRows(std::string_view native) {
  const std::string_view word = FirstWord(native);
  return rtl::SameText(word, "SELECT") || rtl::SameText(word, "SHOW");
}

bool SetsVariables(std::string_view native) {
  if (!rtl::SameText(FirstWord(native), "SET")) return false;
  // The client library reads the character set a reply tracks, and escapes text by it; autocommit
  // decides what a lost reply leaves in doubt.
  const std::string text = rtl::LowerCase(std::string(native));
  for (const char* word : {"statement", "names", "character", "charset", "collation", "autocommit"})
    if (text.find(word) != std::string::npos) return false;
  return true;
}

std::unique_ptr<Statement> MysqlSession::Prepare(const ParsedSql& sql) {
  return std::make_unique<MysqlStatement>(*this, sql);
}

} // namespace dac::detail
