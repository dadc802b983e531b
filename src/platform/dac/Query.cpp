/*
 * Runs one SQL statement on a connection through a private Impl that attaches itself to the
 * connection's core and is told by it when to drop its native objects. Impl parses the text lazily
 * into a native form with placeholders, sizes the Params to match, and prepares the statement on
 * demand from that parse. Run fills slots from element 0 of each parameter and opens the result,
 * reading its first row at once. Arrays either run at once (ExecuteArray) or go in two steps:
 * SendArray queues one outcome per array and ReceiveArray takes them back in the order they went.
 */
#include "platform/dac/Query.h"

#include "platform/dac/Connection.h"
#include "platform/dac/ConnectionCore.h"
#include "platform/dac/DateTimeText.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <exception>
#include <utility>

namespace dac {
namespace {

// Used until SetFetchRows changes it.
constexpr int kDefaultFetchRows = 50;
// SetFetchRows refuses anything above this.
constexpr int kMaxFetchRows = 65535;

// Lengths are compared first; bytes go to std::tolower as unsigned char, so a byte above 127 never
// reaches it as a negative value.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

/// The statement without its closing ";", so that it can stand inside parentheses; the
/// caller closes them on a new line, after any comment that ends the statement.
std::string AsSubquery(std::string statement, SqlSyntax syntax) {
  // Positions found in the mask are used on statement, so this relies on the mask keeping the
  // statement's length. Only a ';' that is the mask's last non-blank character is blanked: "select
  // 1;  " becomes "select 1   ".
  const std::string mask = MaskSql(statement, syntax);
  const auto last = mask.find_last_not_of(" \t\r\n");
  if (last != std::string::npos && mask[last] == ';') statement[last] = ' ';
  return statement;
}

} // namespace

// The connection core calls ReleaseNative and Detach on this object through the Attachment
// overrides.
struct Query::Impl final : detail::Attachment {
  detail::ConnectionCore* core = nullptr;
  std::string sql;
  bool paramCheck = true;
  ParsedSql parsed;
  SqlSyntax parsedSyntax = SqlSyntax::Sqlite;
  bool parsedValid = false;
  Params params;
  // Kept at 1 or more; SetArraySize raises 0 to 1.
  std::size_t arraySize = 1;
  bool prepared = false;
  // The statement outlives its result: members are destroyed in reverse order.
  std::unique_ptr<detail::Statement> statement;
  std::unique_ptr<detail::ResultSet> result;
  std::vector<FieldDef> fields;
  bool eof = true;
  std::int64_t recNo = 0;
  // -1 means Open took no count, and RecordCount then falls back to recNo.
  std::int64_t counted = -1;
  std::int64_t rowsAffected = 0;
  detail::StatementWarnings warnings;
  bool warningTexts = true;
  /// Per array sent and not yet received, in order: why SendArray could not send it, for
  /// ReceiveArray to raise, or nothing when the statement took it.
  std::deque<std::exception_ptr> sent;
  int fetchRows = kDefaultFetchRows;
  bool queryRecCount = false;

  // Native objects go first, then the release hook, and only then is the core told to forget this
  // attachment.
  ~Impl() override {
    ReleaseNative();
    DropReleaseHook();
    if (core) core->Release(this);
  }

  void DropReleaseHook() {
    if (core) core->ClearRelease(this);
  }

  void ReleaseNative() override {
    result.reset();
    statement.reset();
    sent.clear();
    prepared = false;
  }
  // Once core is null, Session and a new parse raise "Query has no connection".
  void Detach() override {
    ReleaseNative();
    core = nullptr;
  }

  /// The session for a statement about to run (see ConnectionCore::ForStatement).
  detail::Session& Session() {
    if (!core) throw rtl::EDatabaseError("Query has no connection");
    return core->ForStatement();
  }

  const ParsedSql& Parsed() {
    // Parsed before the connection opened or before the session's sql_mode changed, the
    // literals may end elsewhere now; a statement already made keeps its parse.
    if (parsedValid && core && !statement && CurrentSyntax() != parsedSyntax) parsedValid = false;
    if (parsedValid) return parsed;
    if (!core) throw rtl::EDatabaseError("Query has no connection");
    parsedSyntax = CurrentSyntax();
    // With the check off, the text goes as it is, with no names, so Assign below empties the
    // parameter list.
    if (paramCheck) {
      parsed = ParseParams(sql, parsedSyntax);
    } else {
      parsed = ParsedSql{sql, {}, {}};
    }
    params.Assign(parsed.names);
    // Only new parameters are sized; those that stay keep their values.
    for (std::size_t i = 0; i < params.Count(); ++i)
      if (params[i].ElementCount() != arraySize) params[i].Resize(arraySize);
    parsedValid = true;
    return parsed;
  }

  /// The open session's rules (a MySQL session's sql_mode decides about backslashes), else
  /// the provider's defaults.
  SqlSyntax CurrentSyntax() const {
    if (core->session) return core->session->Syntax();
    return core->providerName == "MySQL" ? SqlSyntax::Mysql : SqlSyntax::Sqlite;
  }

  detail::Statement& Statement() {
    // Session raises before anything is prepared when there is no connection.
    if (!statement) statement = Session().Prepare(Parsed());
    return *statement;
  }

  void CloseResult() {
    // The hook is dropped before the result closes, so it is never called for a result that is
    // already closed.
    DropReleaseHook();
    if (result) result->Close();
    result.reset();
    fields.clear();
    eof = true;
    recNo = 0;
  }

  void Run() {
    CloseResult();
    // Also when the statement is made already: the connection must be free for it.
    auto& session = Session();
    auto& stmt = Statement();
    detail::Slots slots;
    // A plain run uses element 0 of every parameter, whatever the array size.
    detail::FillSlots(parsed.placeholders, params, 0, slots);
    warnings = {};
    const detail::Session::WarningTextsScope scope(session, warningTexts);
    result = stmt.Run(slots);
    rowsAffected = stmt.RowsAffected();
    // Warnings are read only for a statement that gives no result, matching what WarningCount
    // documents.
    if (!result) warnings = session.LastWarnings();
    if (!result) return;
    // The first row is read here, so after Open the current record is already the first: recNo is
    // 1, or 0 for an empty result.
    eof = !result->Next();
    fields = result->Fields();
    recNo = eof ? 0 : 1;
  }

  std::int64_t CountRows() {
    const auto& inner = Parsed();
    // "select a from t;" becomes "select count(*) from (select a from t \n) dac_count". The same
    // names and placeholders are kept, so the same parameter values fill it.
    ParsedSql count{"select count(*) from (" + AsSubquery(inner.native, parsedSyntax) + "\n) dac_count", inner.names,
                    inner.placeholders};
    auto stmt = Session().Prepare(count);
    detail::Slots slots;
    detail::FillSlots(count.placeholders, params, 0, slots);
    auto rows = stmt->Run(slots);
    if (!rows || !rows->Next()) throw rtl::EDatabaseError("The count query returned no row", 0, {}, count.native);
    // std::stoll raises if the text does not start with a number.
    return std::stoll(std::string(rows->Text(0)));
  }

  void RequireRecord(std::size_t field) const {
    if (!result || eof) throw rtl::EDatabaseError("Query has no current record");
    if (field >= fields.size()) throw rtl::EDatabaseError("Field index " + std::to_string(field) + " out of range");
  }
};

Query::Query() : impl_(std::make_unique<Impl>()) {}

Query::Query(Connection& connection) : Query() { SetConnection(connection); }

Query::~Query() = default;
Query::Query(Query&&) noexcept = default;
Query& Query::operator=(Query&&) noexcept = default;

void Query::SetConnection(Connection& connection) {
  auto* core = &connection.Core();
  // Attaching to the same connection again changes nothing and keeps the open result.
  if (impl_->core == core) return;
  impl_->ReleaseNative();
  impl_->CloseResult();
  if (impl_->core) impl_->core->Release(impl_.get());
  impl_->core = core;
  // The new connection may read literals by other rules, so the text is parsed again on next use.
  impl_->parsedValid = false;
  core->Attach(impl_.get());
}

void Query::SetSQL(std::string sql) {
  Close();
  Unprepare();
  impl_->sql = std::move(sql);
  impl_->parsedValid = false;
  // Parsing at once with a connection lets GetParams show the new names right away.
  if (impl_->core) impl_->Parsed();
}

const std::string& Query::SQL() const { return impl_->sql; }

void Query::SetParamCheck(bool check) {
  if (impl_->paramCheck == check) return;
  impl_->paramCheck = check;
  // A statement already made keeps its parameters (and its open result) until the next SetSQL.
  if (!impl_->statement) impl_->parsedValid = false;
}

bool Query::ParamCheck() const { return impl_->paramCheck; }

Params& Query::GetParams() {
  if (impl_->core) impl_->Parsed();
  return impl_->params;
}

Param& Query::ParamByName(std::string_view name) { return GetParams().ByName(name); }

void Query::Prepare() {
  impl_->Statement();
  impl_->prepared = true;
}

void Query::Unprepare() {
  Close();
  impl_->statement.reset();
  impl_->sent.clear();
  impl_->prepared = false;
}

bool Query::Prepared() const { return impl_->prepared; }

void Query::Execute() {
  impl_->Run();
  // A one-shot statement that gave no rows is thrown away. One with a result stays, since the
  // statement must outlive its result.
  if (!impl_->prepared && !impl_->result) impl_->statement.reset();
}

void Query::Open() {
  impl_->CloseResult();
  // The count runs before the statement itself, with the parameters as they are now.
  impl_->counted = impl_->queryRecCount ? impl_->CountRows() : -1;
  impl_->Run();
}

void Query::Close() { impl_->CloseResult(); }

void Query::SetReleaseHook(std::function<void()> hook) {
  // Without an open result there is nothing to release, so the hook is not kept.
  if (!impl_->core || !impl_->result) return;
  impl_->core->SetRelease(impl_.get(), std::move(hook));
}

bool Query::ConnectionBusy() const { return impl_->core && impl_->core->busy > 0; }

bool Query::Active() const { return impl_->result != nullptr; }
std::int64_t Query::RowsAffected() const { return impl_->rowsAffected; }
unsigned Query::WarningCount() const { return impl_->warnings.count; }
const std::string& Query::FirstWarning() const { return impl_->warnings.first; }
void Query::SetWarningTexts(bool read) { impl_->warningTexts = read; }

void Query::SetFetchRows(int rows) {
  if (rows < 1 || rows > kMaxFetchRows) throw rtl::EInternalError("FetchRows must be 1..65535");
  impl_->fetchRows = rows;
}

int Query::FetchRows() const { return impl_->fetchRows; }
void Query::SetQueryRecCount(bool count) { impl_->queryRecCount = count; }
bool Query::QueryRecCount() const { return impl_->queryRecCount; }
std::int64_t Query::CountRecords() { return impl_->CountRows(); }

bool Query::Eof() const { return impl_->eof; }

void Query::Next() {
  // Calls past the end or without a result are ignored, so Eof stays true.
  if (!impl_->result || impl_->eof) return;
  // Reading on while a statement of the connection waits would step the engine inside it.
  if (impl_->core) impl_->core->RequireIdle();
  if (impl_->result->Next())
    ++impl_->recNo;
  else
    impl_->eof = true;
}

std::int64_t Query::RecNo() const { return impl_->recNo; }

std::int64_t Query::RecordCount() const {
  if (impl_->counted >= 0) return impl_->counted;
  // Without a count from Open, this is how many records have been read so far.
  return impl_->recNo;
}

const std::vector<FieldDef>& Query::Fields() const { return impl_->fields; }

int Query::FieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < impl_->fields.size(); ++i)
    if (SameName(impl_->fields[i].Name, name)) return static_cast<int>(i);
  return -1;
}

bool Query::IsNull(std::size_t field) const {
  impl_->RequireRecord(field);
  return impl_->result->IsNull(field);
}

std::string_view Query::Value(std::size_t field) const {
  impl_->RequireRecord(field);
  return impl_->result->Text(field);
}

StoredNumber Query::Number(std::size_t field) const {
  impl_->RequireRecord(field);
  return impl_->result->Number(field);
}

Query::FieldValue Query::Read(std::size_t field) const {
  impl_->RequireRecord(field);
  const auto& result = *impl_->result;
  // A NULL gives empty text and a default StoredNumber.
  if (result.IsNull(field)) return {true, {}, {}};
  return {false, result.Text(field), result.Number(field)};
}

std::string Query::AsString(std::size_t field) const { return std::string(Value(field)); }

std::string Query::AsString(std::string_view fieldName) const {
  const int index = FieldIndex(fieldName);
  if (index < 0) throw rtl::EDatabaseError("Field '" + std::string(fieldName) + "' not found");
  return AsString(static_cast<std::size_t>(index));
}

double Query::AsDateTime(std::size_t field) const { return IsNull(field) ? 0 : ParseDateTimeText(Value(field)); }

void Query::SetArraySize(std::size_t elements) {
  impl_->arraySize = std::max<std::size_t>(elements, 1);
  impl_->params.Resize(impl_->arraySize);
}

void Query::GrowArray(std::size_t elements) {
  // The array never shrinks here; SetArraySize is the way to make it smaller.
  if (elements <= impl_->arraySize) return;
  impl_->arraySize = elements;
  impl_->params.Grow(elements);
}

// Only the room changes; the array keeps its size of arraySize elements.
void Query::ReserveArray(std::size_t elements) { impl_->params.Grow(impl_->arraySize, elements); }

void Query::ExecuteArray(std::size_t count) {
  if (count > impl_->arraySize)
    throw rtl::EDatabaseError("ExecuteArray: " + std::to_string(count) + " elements asked, the array holds " +
                              std::to_string(impl_->arraySize));
  Close();
  // The guard clears every parameter on every way out: after success, for count 0, and when the
  // run raises. The count check above raises before the guard exists, so there the values stay.
  struct ResetElements {
    Params& params;
    ~ResetElements() { params.Clear(); }
  } reset{impl_->params};
  if (count == 0) return;
  // Called for its checks only: there must be a connection, and it must be free before the
  // statement is made.
  impl_->Session();
  auto& stmt = impl_->Statement();
  impl_->rowsAffected = stmt.RunArray(impl_->parsed.placeholders, impl_->params, count);
}

ReadyArray::ReadyArray() = default;
ReadyArray::ReadyArray(std::unique_ptr<detail::BuiltArray> built) : built_(std::move(built)) {}
ReadyArray::ReadyArray(ReadyArray&&) noexcept = default;
ReadyArray& ReadyArray::operator=(ReadyArray&&) noexcept = default;
ReadyArray::~ReadyArray() = default;

ReadyArray Query::Ready(std::size_t count) const {
  // Nothing is readied before the statement exists, for zero elements, or for more than the array
  // holds; the result is then an empty ReadyArray.
  if (!impl_->statement || count == 0 || count > impl_->arraySize) return {};
  return ReadyArray(impl_->statement->BuildArray(impl_->parsed.placeholders, impl_->params, count));
}

void Query::SendArray(std::size_t count, ReadyArray ready, bool behind) {
  if (count == 0 || count > impl_->arraySize)
    throw rtl::EDatabaseError("SendArray: " + std::to_string(count) + " elements asked, the array holds " +
                              std::to_string(impl_->arraySize));
  // Every failure from here on is kept rather than thrown, so the queue gets exactly one entry per
  // array, in order. Only the count check above raises directly.
  try {
    Close();
    impl_->Session();
    impl_->Statement().SendArray(impl_->parsed.placeholders, impl_->params, count, std::move(ready.built_), behind);
    impl_->sent.emplace_back();
  } catch (...) {
    // The statement could not be made or the connection is gone: the array's outcome is that.
    impl_->sent.push_back(std::current_exception());
  }
}

bool Query::SendsBehind(const ReadyArray& ready) const {
  return impl_->statement && impl_->statement->SendsBehind(ready.built_.get());
}

bool Query::ArrayAnswered() const {
  // An array that already failed counts as answered, since ReceiveArray raises its failure without
  // waiting.
  if (impl_->sent.empty() || impl_->sent.front() || !impl_->statement) return true;
  return impl_->statement->ArrayAnswered();
}

void Query::ReceiveArray() {
  // Zeroed first, so RowsAffected reads 0 whenever this raises.
  impl_->rowsAffected = 0;
  if (impl_->sent.empty()) throw rtl::EDatabaseError("No array was sent to receive");
  const std::exception_ptr failure = std::move(impl_->sent.front());
  impl_->sent.pop_front();
  // A failure kept by SendArray is raised here, after its entry has left the queue, so the next
  // call moves on to the next array.
  if (failure) std::rethrow_exception(failure);
  if (!impl_->statement) throw rtl::EDatabaseError("No array was sent to receive");
  impl_->rowsAffected = impl_->statement->ReceiveArray();
}

} // namespace dac
