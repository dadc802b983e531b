#pragma once

#include "platform/dac/FieldDef.h"
#include "platform/dac/Params.h"
#include "platform/dac/StoredNumber.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dac {

class Connection;
namespace detail {
class BuiltArray;
} // namespace detail

/// An array readied by Query::Ready for the SendArray of the same elements; empty when there
/// was nothing to ready.
class ReadyArray {
public:
  ReadyArray();
  explicit ReadyArray(std::unique_ptr<detail::BuiltArray> built);
  ReadyArray(ReadyArray&&) noexcept;
  ReadyArray& operator=(ReadyArray&&) noexcept;
  ~ReadyArray();

private:
  friend class Query;
  std::unique_ptr<detail::BuiltArray> built_;
};

/// One SQL statement with named parameters written ":name" (one name may stand several
/// times), run on a connection. A statement that returns rows is read forward only, one
/// record at a time: the current record is the first after Open, Next moves on, Eof tells
/// the end. Values read as their bytes (text and binary alike); NULL reads "" and IsNull
/// tells it apart from empty text.
///
/// A MySQL result keeps its connection busy until it is read to the end or closed; any
/// other statement on that connection meanwhile raises instead of corrupting the stream.
class Query {
public:
  Query();
  explicit Query(Connection& connection);
  ~Query();
  Query(Query&&) noexcept;
  Query& operator=(Query&&) noexcept;
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  void SetConnection(Connection& connection);

  /// Closes the query and unprepares it; parameters of names that stay keep their values.
  void SetSQL(std::string sql);
  const std::string& SQL() const;
  /// Whether ":name" makes a parameter (default true); statements of scripts run without.
  /// It applies from the next SetSQL on.
  void SetParamCheck(bool check);
  bool ParamCheck() const;

  Params& GetParams();
  Param& ParamByName(std::string_view name);

  void Prepare();
  void Unprepare();
  bool Prepared() const;

  /// Runs the statement; when it returns rows the query is then open on them.
  void Execute();
  /// Runs the statement for its rows; with QueryRecCount on, counts them first.
  void Open();
  void Close();
  /// While the query's current result stays open: hook is called once before another statement
  /// runs on the connection, to read the result to its end or close it (see
  /// Connection::SetReleaseHook). Closing the result takes the hook away.
  void SetReleaseHook(std::function<void()> hook);
  /// Whether its connection is busy (a statement waits, see Connection::SetWaitHook, or a pump
  /// runs, see Connection::RunBusy): the result cannot be read meanwhile.
  bool ConnectionBusy() const;
  /// Whether the query is open on a result.
  bool Active() const;
  /// Rows the last statement changed; for an UPDATE on MySQL the rows it matched, changed or not.
  std::int64_t RowsAffected() const;
  /// The warnings and notes the server raised for the last statement run without a result.
  unsigned WarningCount() const;
  /// The first of them as "Level code: message", as the loader reads them; empty without any.
  const std::string& FirstWarning() const;
  /// Whether FirstWarning is read at all (default true): a caller that looks at the count only
  /// saves the round trip that fetches the text on MySQL.
  void SetWarningTexts(bool read);

  /// Rows fetched per round trip, 1..65535; other values are refused.
  void SetFetchRows(int rows);
  int FetchRows() const;
  /// Whether Open counts the rows of the result by a count query first.
  void SetQueryRecCount(bool count);
  bool QueryRecCount() const;
  /// Counts the rows the statement returns by that count query, with the parameters' values
  /// of now. On a MySQL connection it raises while a result is open; SQLite runs it beside an
  /// open result, inside the same read, so it counts the rows that result reads.
  std::int64_t CountRecords();

  bool Eof() const;
  void Next();
  /// 1-based number of the current record (the last one once Eof); 0 for an empty result.
  std::int64_t RecNo() const;
  /// The count taken by Open when QueryRecCount is on, else the records read so far.
  std::int64_t RecordCount() const;

  const std::vector<FieldDef>& Fields() const;
  /// Index of the field of that name (ignoring letter case), -1 when there is none.
  int FieldIndex(std::string_view name) const;
  bool IsNull(std::size_t field) const;
  /// The current record's value, valid until Next or Close.
  std::string_view Value(std::size_t field) const;
  /// The number the engine stored for the current record's value, where it tells (SQLite does):
  /// Value is then that number's text.
  StoredNumber Number(std::size_t field) const;
  /// A value of the current record as one call reads it: whether it is NULL, else its text
  /// (Value) and the number the engine stored for it (Number).
  struct FieldValue {
    bool null = false;
    std::string_view text;
    StoredNumber number;
  };
  /// IsNull, Value and Number of a field at once, for a reader that takes all three of every value.
  FieldValue Read(std::size_t field) const;
  std::string AsString(std::size_t field) const;
  std::string AsString(std::string_view fieldName) const;
  /// The value read as a date, a time or both (see ParseDateTimeText); NULL reads 0.
  double AsDateTime(std::size_t field) const;

  /// Sizes every parameter to n elements, all NULL.
  void SetArraySize(std::size_t elements);
  /// Makes the array hold at least n elements; those it holds keep their values.
  void GrowArray(std::size_t elements);
  /// Takes room for an array of n elements at once, so that growing it up to that many moves no
  /// value: the room costs memory only as elements come to use it.
  void ReserveArray(std::size_t elements);
  /// Runs the statement once per element over the first count elements, as one unit that
  /// succeeds or fails as a whole. Afterwards every element is NULL again, so a value never
  /// carries over into the next round.
  void ExecuteArray(std::size_t count);
  /// ExecuteArray in two steps, so that the caller fills the elements of the next round while the
  /// server runs this one: sends the statement over the first count elements, as one unit, and
  /// may return before the server has run it. The elements keep their values and are free to be
  /// filled anew. Raises only for a count the array does not hold: ReceiveArray raises what
  /// sending or running them raised. Until then the
  /// connection serves nothing else; any other statement on it first waits for the outcome,
  /// which ReceiveArray still gives. Destroying the query waits for nothing: the connection's next
  /// use reads what is due, and what the array did stays as the server made it. ready is what
  /// Ready gave for these elements, if it was asked. Another array may be sent before the
  /// outcome of this one is received: ReceiveArray gives the outcomes in the order they went.
  /// With behind, the array goes right behind the one on its way where SendsBehind approves it.
  void SendArray(std::size_t count, ReadyArray ready = {}, bool behind = false);
  /// Whether SendArray of ready would go right behind the one array whose outcome is still to
  /// come, before the server answers that one, and be undone if that one fails (its outcome is
  /// then a failure of its own): for a table that keeps transactions only, as one that does not
  /// keeps its rows. Otherwise, or unless asked, SendArray waits for the replies due first.
  bool SendsBehind(const ReadyArray& ready) const;
  /// Does now what SendArray of the first count elements can do without the connection (the
  /// MySQL provider builds its command), so that the server, still running the array sent
  /// before, waits less for them: that SendArray, given what this returns, only sends it. The
  /// elements must not change in between. Uses nothing of the connection, and readies nothing
  /// before the statement was first sent.
  ReadyArray Ready(std::size_t count) const;
  /// Whether the server has begun to answer the earliest array whose outcome is not received yet,
  /// or none is due: a caller with other work does it meanwhile rather than wait in ReceiveArray.
  /// A hint: ReceiveArray may still wait for the rest of the reply.
  bool ArrayAnswered() const;
  /// The outcome of the earliest array SendArray sent whose outcome was not received yet: raises
  /// its failure, else RowsAffected tells its rows.
  void ReceiveArray();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace dac
