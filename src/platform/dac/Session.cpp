/*
 * Default behaviour shared by engine providers: option lookup that ignores case, the literals
 * every engine spells alike, and sending that runs at once. SendText and SendArray keep an outcome
 * or a caught failure, which ReceiveText or ReceiveArray returns or raises again. Arrays run row
 * by row inside an AtomicScope, which takes a savepoint inside an open transaction and opens a
 * transaction of its own otherwise.
 */
#include "platform/dac/Session.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

namespace dac::detail {
namespace {
// Every AtomicScope opened inside a transaction uses this one name.
constexpr const char* kSavepoint = "dac_atomic";
} // namespace

// Bytes go through unsigned char so that tolower stays defined above 127. "Charset" and "charset"
// are therefore one option key.
bool CaseLess::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) < std::tolower(y);
  });
}

// An absent option reads as empty text, the same as one that was set to empty.
std::string ConnectionSettings::Option(const std::string& name) const {
  const auto it = options.find(name);
  return it == options.end() ? std::string() : it->second;
}

void Session::SetTrace(std::function<void(const std::string&)>) {
  throw rtl::EInternalError("This connection cannot trace its statements");
}

// For example, 3 engine marks for 2 named parameters raises, with error code 0 and no SQL state.
void RequireMarks(std::size_t engineMarks, std::size_t placeholders, const std::string& statement) {
  if (engineMarks == placeholders) return;
  throw rtl::EDatabaseError("The statement holds " + std::to_string(engineMarks) + " parameter marks for " +
                                std::to_string(placeholders) + " named parameters; write every parameter as :name",
                            0, {}, statement);
}

std::optional<std::string> CommonLiteral(const Value& value) {
  switch (value.kind) {
  case Value::Kind::Null:
    return "NULL";
  case Value::Kind::Int64:
    return std::to_string(value.int64);
  case Value::Kind::Boolean:
    return value.boolean ? "1" : "0";
  case Value::Kind::Float: {
    if (!std::isfinite(value.number)) throw rtl::EDatabaseError("No literal spells an infinite or NaN number");
    char buffer[64];
    // With no format given, to_chars writes the shortest form that reads back exactly, e.g. 0.1
    // becomes "0.1".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value.number);
    return std::string(buffer, end);
  }
  case Value::Kind::Bytes:
    return "X'" + rtl::ToHex(value.Bytes()) + "'";
  case Value::Kind::Text:
    return std::nullopt;
  }
  return "NULL";
}

// Slot i points at the element of parameter placeholders[i], so the slots are valid only while
// params holds those values.
void FillSlots(const std::vector<std::size_t>& placeholders, const Params& params, std::size_t element, Slots& slots) {
  slots.resize(placeholders.size());
  for (std::size_t i = 0; i < placeholders.size(); ++i) slots[i] = &params[placeholders[i]].Element(element);
}

// If any row raises, the scope is left without Commit and its destructor undoes the earlier rows.
// If 3 rows each change 1 row, the call returns 3.
std::int64_t Statement::RunArray(const std::vector<std::size_t>& placeholders, const Params& params,
                                 std::size_t count) {
  AtomicScope scope(session_);
  Slots slots;
  std::int64_t affected = 0;
  for (std::size_t row = 0; row < count; ++row) {
    FillSlots(placeholders, params, row, slots);
    Run(slots);
    affected += RowsAffected();
  }
  scope.Commit();
  return affected;
}

// If StartTransaction fails, the commit still stands.
void Session::CommitAndChain() {
  Commit();
  StartTransaction();
}

// The required flag is ignored because the statement has already run when this returns. A failure
// is kept for ReceiveText rather than raised here.
void Session::SendText(std::string_view sql, bool) {
  BeginSentText();
  try {
    auto statement = Prepare(ParsedSql{std::string(sql), {}, {}});
    statement->Run({});
    sentText_.outcome = {statement->RowsAffected(), LastWarnings()};
  } catch (...) {
    sentText_.failure = std::current_exception();
  }
}

TextOutcome Session::ReceiveText() {
  if (!sentText_.sent) throw rtl::EDatabaseError("No statement was sent to receive");
  // Resetting the record makes a second ReceiveText raise and sets SentTextNumber back to 0.
  const SentText sent = std::exchange(sentText_, {});
  if (sent.failure) std::rethrow_exception(sent.failure);
  return sent.outcome;
}

// The built array and behind are ignored: the whole array runs now and its outcome joins the
// queue.
void Statement::SendArray(const std::vector<std::size_t>& placeholders, const Params& params, std::size_t count,
                          std::unique_ptr<BuiltArray>, bool) {
  KeepArrayOutcome([&] { return RunArray(placeholders, params, count); });
}

std::unique_ptr<BuiltArray> Statement::BuildArray(const std::vector<std::size_t>&, const Params&, std::size_t) const {
  return nullptr;
}

bool Statement::SendsBehind(const BuiltArray*) const { return false; }

bool Statement::ArrayAnswered() { return true; }

std::int64_t Statement::ReceiveArray() {
  if (sentArrays_.empty()) throw rtl::EDatabaseError("No array was sent to receive");
  // Outcomes leave in the order the arrays were sent.
  const SentArray sent = std::move(sentArrays_.front());
  sentArrays_.pop_front();
  if (sent.failure) std::rethrow_exception(sent.failure);
  return sent.affected;
}

AtomicScope::AtomicScope(Session& session) : session_(session), savepoint_(session.InTransaction()) {
  if (savepoint_)
    session_.ExecuteDirect(std::string("SAVEPOINT ") + kSavepoint);
  else
    session_.StartTransaction();
}

// After rolling back to the savepoint it is released, which frees the name. Undo errors are
// swallowed.
AtomicScope::~AtomicScope() {
  if (done_) return;
  try {
    if (savepoint_) {
      session_.ExecuteDirect(std::string("ROLLBACK TO SAVEPOINT ") + kSavepoint);
      session_.ExecuteDirect(std::string("RELEASE SAVEPOINT ") + kSavepoint);
    } else {
      session_.Rollback();
    }
  } catch (...) {
    // The error that made us undo is already on its way; a failed undo must not replace it.
  }
}

void AtomicScope::Commit() {
  if (savepoint_)
    session_.ExecuteDirect(std::string("RELEASE SAVEPOINT ") + kSavepoint);
  else
    session_.Commit();
  // This is set only after the commit succeeds, so a failed commit is still undone by the
  // destructor.
  done_ = true;
}

} // namespace dac::detail
