#include "platform/dac/Session.h"

#include "platform/dac/FieldTypeMap.h"
#include "platform/dac/FloatText.h"
#include "platform/dac/MemTable.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace dac::detail {
namespace {

constexpr int kBusyTimeoutMs = 5000;
/// Engine instructions between two looks at the clock while a wait hook is set.
constexpr int kProgressInstructions = 1000;

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, CloseDatabase>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

/// The one way SQLite failures become exceptions: the engine's message and extended code.
[[noreturn]] void RaiseSqlite(sqlite3* db, const std::string& statement) {
  const int code = sqlite3_extended_errcode(db);
  if (code == SQLITE_INTERRUPT) throw rtl::EStatementCancelled(sqlite3_errmsg(db), code, {}, statement);
  throw rtl::EDatabaseError(sqlite3_errmsg(db), code, {}, statement);
}

/// A text's first statement, prepared, and whether anything but blanks and comments follows it.
struct FirstStatement {
  StatementHandle stmt;
  bool moreStatements = false;
};

/// Raises the engine's error when the first statement does not prepare; a text of only blanks
/// and comments gives no statement.
FirstStatement PrepareFirst(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK) RaiseSqlite(db, sql);
  StatementHandle stmt(raw);
  return {std::move(stmt), !IsBlankSql(std::string_view(tail, sql.data() + sql.size() - tail), SqlSyntax::Sqlite)};
}

/// Prepared queries kept after use by their text, so a text run again (a dictionary look-up with
/// other parameters, a table's sample read once more) is not parsed again. Only SELECTs are kept:
/// the engine prepares such a statement again by itself when the schema it was made for changed,
/// while a PRAGMA may have been answered when it was prepared.
class StatementCache {
public:
  /// The kept statement made of exactly sql, taken out of the cache; none when none is kept.
  StatementHandle Take(const std::string& sql) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (it->first != sql) continue;
      StatementHandle stmt = std::move(it->second);
      kept_.erase(it);
      return stmt;
    }
    return nullptr;
  }

  /// Keeps a statement that ran, reset and without parameter values; finalizes one not fit to keep.
  void Give(const std::string& sql, StatementHandle stmt) {
    if (!IsKept(stmt.get())) return;
    sqlite3_reset(stmt.get());
    sqlite3_clear_bindings(stmt.get());
    kept_.emplace_back(sql, std::move(stmt));
    if (kept_.size() > kCapacity) kept_.pop_front();
  }

private:
  static constexpr std::size_t kCapacity = 32;

  static bool IsKept(sqlite3_stmt* stmt) {
    if (!stmt || sqlite3_stmt_readonly(stmt) == 0 || sqlite3_stmt_isexplain(stmt) != 0) return false;
    const char* text = sqlite3_sql(stmt);
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
    return sqlite3_strnicmp(text, "select", 6) == 0;
  }

  std::deque<std::pair<std::string, StatementHandle>> kept_;
};

bool OptionIsTrue(const std::string& value) {
  return value == "1" || value == "-1" || value == "True" || value == "true" || value == "TRUE";
}

/// The text of a value stored as a number, made when first read: an integer's decimal digits, as
/// SQLite writes them, or a float's shortest text. Empty while not made.
class NumberText {
public:
  bool Made() const { return size_ > 0; }
  void Forget() { size_ = 0; }
  std::string_view View() const { return {bytes_, size_}; }
  void MakeInteger(std::int64_t value) { size_ = Size(std::to_chars(bytes_, bytes_ + sizeof bytes_, value).ptr); }
  void MakeFloat(double value) { size_ = Size(WriteFloatText(bytes_, value)); }

private:
  std::size_t Size(const char* end) const { return static_cast<std::size_t>(end - bytes_); }

  char bytes_[kFloatTextCapacity];
  std::size_t size_ = 0;
};

void Bind(sqlite3_stmt* stmt, int index, const Value& value, sqlite3_destructor_type lifetime) {
  switch (value.kind) {
  case Value::Kind::Null:
    sqlite3_bind_null(stmt, index);
    break;
  case Value::Kind::Text:
    sqlite3_bind_text64(stmt, index, value.Bytes().data(), value.Bytes().size(), lifetime, SQLITE_UTF8);
    break;
  case Value::Kind::Bytes:
    sqlite3_bind_blob64(stmt, index, value.Bytes().data(), value.Bytes().size(), lifetime);
    break;
  case Value::Kind::Int64:
    sqlite3_bind_int64(stmt, index, value.int64);
    break;
  case Value::Kind::Float:
    sqlite3_bind_double(stmt, index, value.number);
    break;
  case Value::Kind::Boolean:
    sqlite3_bind_int(stmt, index, value.boolean ? 1 : 0);
    break;
  }
}

class SqliteSession;

/// Runs the session's wait hook while the engine works and stops the statement when asked:
/// SQLite calls Progress every kProgressInstructions instructions of a running statement.
class SqliteWaiter {
public:
  explicit SqliteWaiter(sqlite3* db) : db_(db) {}
  void SetHook(std::function<void()> wait) {
    wait_ = std::move(wait);
    sqlite3_progress_handler(db_, wait_ ? kProgressInstructions : 0, wait_ ? &SqliteWaiter::Progress : nullptr, this);
  }
  void Cancel() { cancel_ = true; }
  /// A statement starts running: the hook waits a step from now, and an old cancel is void.
  void Starts() {
    if (!wait_) return;
    cancel_ = false;
    lastWait_ = std::chrono::steady_clock::now();
  }

private:
  /// Nonzero interrupts the statement; one cancel interrupts one statement.
  static int Progress(void* self) {
    auto& waiter = *static_cast<SqliteWaiter*>(self);
    if (!waiter.cancel_) {
      const auto now = std::chrono::steady_clock::now();
      if (now - waiter.lastWait_ < std::chrono::milliseconds(kWaitStepMs)) return 0;
      waiter.wait_();
      waiter.lastWait_ = std::chrono::steady_clock::now();
    }
    return std::exchange(waiter.cancel_, false) ? 1 : 0;
  }

  sqlite3* db_;
  std::function<void()> wait_;
  bool cancel_ = false;
  std::chrono::steady_clock::time_point lastWait_;
};

class SqliteResult final : public ResultSet {
public:
  SqliteResult(sqlite3_stmt* stmt, bool hasRow) : stmt_(stmt), pending_(hasRow), done_(!hasRow) {}
  ~SqliteResult() override { sqlite3_reset(stmt_); }

  bool Next() override {
    if (fields_.empty()) DescribeFields();
    if (pending_) {
      pending_ = false;
      return ReadRow();
    }
    if (done_) return false;
    for (NumberText& text : numberTexts_) text.Forget();
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return ReadRow();
    done_ = true;
    if (rc != SQLITE_DONE) RaiseSqlite(sqlite3_db_handle(stmt_), sqlite3_sql(stmt_));
    return false;
  }

  const std::vector<FieldDef>& Fields() const override { return fields_; }
  bool IsNull(std::size_t field) const override { return types_[field] == SQLITE_NULL; }

  std::string_view Text(std::size_t field) const override {
    const int column = static_cast<int>(field);
    switch (types_[field]) {
    case SQLITE_NULL:
      return {};
    case SQLITE_INTEGER:
      // Made here rather than by the engine, which would keep the text beside the integer.
      if (!numberTexts_[field].Made()) numberTexts_[field].MakeInteger(numbers_[field].integer);
      return numberTexts_[field].View();
    case SQLITE_FLOAT:
      if (!numberTexts_[field].Made()) numberTexts_[field].MakeFloat(numbers_[field].real);
      return numberTexts_[field].View();
    case SQLITE_BLOB: {
      const void* data = sqlite3_column_blob(stmt_, column);
      return {static_cast<const char*>(data), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
    }
    default: {
      const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
      return {data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
    }
    }
  }

  StoredNumber Number(std::size_t field) const override {
    // An infinity is no number a statement takes; its text "inf" says so where it goes.
    if (numbers_[field].kind == StoredNumber::Kind::Float && !std::isfinite(numbers_[field].real)) return {};
    return numbers_[field];
  }

  SqliteStorage Storage(std::size_t field) const override { return static_cast<SqliteStorage>(types_[field]); }

  double Real(std::size_t field) const override {
    if (types_[field] == SQLITE_FLOAT) return numbers_[field].real;
    return sqlite3_column_double(stmt_, static_cast<int>(field));
  }

private:
  /// Reads the storage class of every value of the row just stepped to, and the number of those
  /// stored as numbers, once: a value's type read after its text was asked for is not reliable,
  /// and each read is a call into the engine.
  bool ReadRow() {
    for (std::size_t i = 0; i < types_.size(); ++i) {
      const int column = static_cast<int>(i);
      types_[i] = sqlite3_column_type(stmt_, column);
      if (types_[i] == SQLITE_INTEGER)
        numbers_[i] = {StoredNumber::Kind::Integer, sqlite3_column_int64(stmt_, column), 0};
      else if (types_[i] == SQLITE_FLOAT)
        numbers_[i] = {StoredNumber::Kind::Float, 0, sqlite3_column_double(stmt_, column)};
      else
        numbers_[i] = {};
    }
    return true;
  }

  void DescribeFields() {
    const int count = sqlite3_column_count(stmt_);
    for (int i = 0; i < count; ++i) {
      const char* declared = sqlite3_column_decltype(stmt_, i);
      const auto storage = pending_ ? static_cast<SqliteStorage>(sqlite3_column_type(stmt_, i)) : SqliteStorage::None;
      FieldDef def = SqliteFieldDef(declared ? declared : "", storage);
      def.Name = sqlite3_column_name(stmt_, i);
      if (const char* table = sqlite3_column_table_name(stmt_, i)) {
        const char* column = sqlite3_column_origin_name(stmt_, i);
        def.OriginSchema = sqlite3_column_database_name(stmt_, i);
        def.OriginTable = table;
        def.OriginColumn = column ? column : "";
      }
      fields_.push_back(std::move(def));
    }
    numberTexts_.assign(fields_.size(), NumberText());
    types_.assign(fields_.size(), SQLITE_NULL);
    numbers_.assign(fields_.size(), StoredNumber());
  }

  sqlite3_stmt* stmt_;
  bool pending_;
  bool done_;
  std::vector<FieldDef> fields_;
  /// The current row's integer and float values as text, made when first read.
  mutable std::vector<NumberText> numberTexts_;
  /// The storage class of each value of the current row, and the numbers among them.
  std::vector<int> types_;
  std::vector<StoredNumber> numbers_;
};

class SqliteStatement final : public Statement {
public:
  /// Prepares sql, or takes prepared, a statement made of exactly sql that is one statement, or
  /// one the cache (when given) kept of sql; the cache gets the statement back when this ends,
  /// which is before its session closes (the connection releases its statements first).
  SqliteStatement(Session& session, SqliteWaiter& waiter, sqlite3* db, const std::string& sql, std::size_t placeholders,
                  StatementHandle prepared = nullptr, StatementCache* cache = nullptr)
      : Statement(session), waiter_(waiter), db_(db), sql_(sql), stmt_(std::move(prepared)), cache_(cache) {
    if (!stmt_)
      if (cache_) stmt_ = cache_->Take(sql_);
    if (!stmt_) Prepare();
    // Without named parameters (a script's statement) the engine's own marks stay NULL.
    if (stmt_ && placeholders > 0)
      RequireMarks(static_cast<std::size_t>(sqlite3_bind_parameter_count(stmt_.get())), placeholders, sql);
  }

  std::unique_ptr<ResultSet> Run(const Slots& slots) override {
    affected_ = 0;
    if (!stmt_) return nullptr;
    sqlite3_reset(stmt_.get());
    const bool returnsRows = sqlite3_column_count(stmt_.get()) > 0;
    // A result is read after Run returns, while the caller may already change parameters.
    const auto lifetime = returnsRows ? SQLITE_TRANSIENT : SQLITE_STATIC;
    for (std::size_t i = 0; i < slots.size(); ++i) Bind(stmt_.get(), static_cast<int>(i + 1), *slots[i], lifetime);
    waiter_.Starts();
    const auto changesBefore = sqlite3_total_changes64(db_);
    const int rc = sqlite3_step(stmt_.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      sqlite3_reset(stmt_.get());
      RaiseSqlite(db_, sql_);
    }
    if (returnsRows) return std::make_unique<SqliteResult>(stmt_.get(), rc == SQLITE_ROW);
    if (sqlite3_total_changes64(db_) != changesBefore) affected_ = sqlite3_changes64(db_);
    sqlite3_reset(stmt_.get());
    return nullptr;
  }

  ~SqliteStatement() override {
    if (cache_) cache_->Give(sql_, std::move(stmt_));
  }

  std::int64_t RowsAffected() const override { return affected_; }

private:
  void Prepare() {
    FirstStatement first = PrepareFirst(db_, sql_);
    stmt_ = std::move(first.stmt);
    if (stmt_ && first.moreStatements)
      throw rtl::EDatabaseError("The text holds more than one statement; run it as a script", 0, {}, sql_);
  }

  SqliteWaiter& waiter_;
  sqlite3* db_;
  std::string sql_;
  StatementHandle stmt_;
  StatementCache* cache_;
  std::int64_t affected_ = 0;
};

/// Finds each statement's end with the engine's own parser, one statement at a time, so a
/// statement is parsed only after the ones before it ran (they may create its tables).
class SqliteSplitter final : public ScriptSplitter {
public:
  SqliteSplitter(sqlite3* db, std::string script) : db_(db), script_(std::move(script)) {}

  std::optional<std::string> Next() override {
    while (pos_ < script_.size()) {
      const char* begin = script_.data() + pos_;
      sqlite3_stmt* raw = nullptr;
      const char* tail = nullptr;
      const int rc = sqlite3_prepare_v2(db_, begin, static_cast<int>(script_.size() - pos_), &raw, &tail);
      StatementHandle stmt(raw);
      const std::size_t end = rc == SQLITE_OK ? static_cast<std::size_t>(tail - script_.data()) : CompleteEnd();
      std::string statement = script_.substr(pos_, end - pos_);
      pos_ = end;
      if (rc != SQLITE_OK || stmt) return Trim(statement);
    }
    return std::nullopt;
  }

private:
  /// Where a statement that does not prepare ends: the first ";" that completes it.
  std::size_t CompleteEnd() const {
    for (auto semicolon = script_.find(';', pos_); semicolon != std::string::npos;
         semicolon = script_.find(';', semicolon + 1)) {
      if (sqlite3_complete(script_.substr(pos_, semicolon + 1 - pos_).c_str())) return semicolon + 1;
    }
    return script_.size();
  }

  /// The statement without surrounding blanks and without its closing ";".
  static std::string Trim(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    auto end = text.find_last_not_of(" \t\r\n") + 1;
    if (text[end - 1] == ';') end = text.find_last_not_of(" \t\r\n", end - 2) + 1;
    return text.substr(begin, end - begin);
  }

  sqlite3* db_;
  std::string script_;
  std::size_t pos_ = 0;
};

class SqliteSession final : public Session {
public:
  explicit SqliteSession(const ConnectionSettings& settings) {
    if (!settings.password.empty() || !settings.Option("EncryptionKey").empty())
      throw rtl::EDatabaseError("Encrypted SQLite databases are not supported: \"" + settings.database +
                                "\" cannot be opened with a password or an encryption key");
    // A connection is used by one thread at a time (a background load hands it over and back),
    // so the engine need not lock it on every call, such as each value read.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (OptionIsTrue(settings.Option("ForceCreateDatabase"))) flags |= SQLITE_OPEN_CREATE;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(settings.database.c_str(), &raw, flags, nullptr);
    db_.reset(raw);
    waiter_ = SqliteWaiter(raw);
    if (rc != SQLITE_OK) RaiseOpenError(settings.database, rc);
    sqlite3_extended_result_codes(db_.get(), 1);
    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
    // SQLite opens lazily: only reading the schema shows that the file is a database at all.
    if (const int read = sqlite3_exec(db_.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        read != SQLITE_OK)
      RaiseOpenError(settings.database, read);
    if (settings.Option("LockingMode") == "lmExclusive") ExecuteDirect("PRAGMA locking_mode=EXCLUSIVE");
  }

  void SetWaitHook(std::function<void()> wait) override {
    wait_ = wait;
    waiter_.SetHook(std::move(wait));
  }
  void CancelStatement() override { waiter_.Cancel(); }
  SqlSyntax Syntax() const override { return SqlSyntax::Sqlite; }
  std::string ServerVersion() override { return sqlite3_libversion(); }
  void SetDatabase(const std::string&) override {}
  void StartTransaction() override { ExecuteDirect("BEGIN"); }
  void Commit() override { ExecuteDirect("COMMIT"); }
  void Rollback() override { ExecuteDirect("ROLLBACK"); }
  bool InTransaction() override { return sqlite3_get_autocommit(db_.get()) == 0; }

  void ExecuteDirect(const std::string& sql) override {
    waiter_.Starts();
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) RaiseSqlite(db_.get(), sql);
  }

  std::unique_ptr<Statement> Prepare(const ParsedSql& sql) override {
    return std::make_unique<SqliteStatement>(*this, waiter_, db_.get(), sql.native, sql.placeholders.size(),
                                             TakeDescribed(sql.native), &cache_);
  }

  std::unique_ptr<ScriptSplitter> SplitScript(std::string script) override {
    return std::make_unique<SqliteSplitter>(db_.get(), std::move(script));
  }

  void BulkLoad(const std::string& table, const MemTable& data) override {
    std::string columns, marks;
    for (const auto& field : data.Fields()) {
      columns += (columns.empty() ? "" : ",") + QuoteName(field.Name);
      marks += marks.empty() ? "?" : ",?";
    }
    SqliteStatement insert(*this, waiter_, db_.get(),
                           "INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")", data.Fields().size());
    AtomicScope scope(*this);
    Slots slots(data.Fields().size());
    for (std::size_t row = 0; row < data.RecordCount(); ++row) {
      const auto& record = data.Record(row);
      for (std::size_t i = 0; i < record.size(); ++i) slots[i] = &record[i];
      insert.Run(slots);
    }
    scope.Commit();
  }

  std::string Literal(const Value& value) const override {
    if (auto common = CommonLiteral(value)) return std::move(*common);
    // A string literal ends at a NUL; such a text goes as its bytes, read back as text.
    if (value.Bytes().find('\0') != std::string::npos) return "CAST(X'" + rtl::ToHex(value.Bytes()) + "' AS TEXT)";
    std::string quoted = "'";
    for (char c : value.Bytes()) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
  }

  std::optional<StatementNature> DescribeStatement(const std::string& sql) override {
    described_ = {};
    auto [stmt, moreStatements] = PrepareFirst(db_.get(), sql);
    StatementNature nature;
    nature.moreStatements = moreStatements;
    nature.readOnly = !stmt || sqlite3_stmt_readonly(stmt.get()) != 0;
    nature.resultColumns = stmt ? sqlite3_column_count(stmt.get()) : 0;
    if (stmt && !nature.moreStatements) described_ = {sql, std::move(stmt)};
    return nature;
  }

  void SetTrace(std::function<void(const std::string&)> trace) override {
    trace_ = std::move(trace);
    if (!trace_) {
      sqlite3_trace_v2(db_.get(), 0, nullptr, nullptr);
      return;
    }
    sqlite3_trace_v2(
        db_.get(), SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* statement, void*) {
          const char* text = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
          static_cast<SqliteSession*>(context)->trace_(text ? text : "");
          return 0;
        },
        this);
  }

  std::string QuoteName(std::string_view name) const override {
    std::string quoted = "\"";
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
  }

private:
  /// The statement DescribeStatement made of sql, taken out of the session; none for another text.
  StatementHandle TakeDescribed(const std::string& sql) {
    Described taken = std::exchange(described_, {});
    if (taken.sql != sql) return nullptr;
    return std::move(taken.stmt);
  }

  [[noreturn]] void RaiseOpenError(const std::string& database, int rc) {
    const std::string reason = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc);
    throw rtl::EDatabaseError("Cannot open the SQLite database \"" + database + "\": " + reason, rc);
  }

  DatabaseHandle db_;
  /// The last statement DescribeStatement made, kept for the next Prepare: a text is mostly
  /// described right before it runs, and is then prepared once. The next Prepare or description
  /// takes it out, whatever its text. Finalized before the database closes.
  struct Described {
    std::string sql;
    StatementHandle stmt;
  };
  Described described_;
  /// Finalized before the database closes, like the described statement.
  StatementCache cache_;
  std::function<void(const std::string&)> trace_;
  SqliteWaiter waiter_{nullptr};
};

} // namespace

std::unique_ptr<Session> OpenSqliteSession(const ConnectionSettings& settings) {
  return std::make_unique<SqliteSession>(settings);
}

} // namespace dac::detail
