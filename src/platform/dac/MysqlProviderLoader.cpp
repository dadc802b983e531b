/*
 * Feeds an in-memory table to the server through LOAD DATA LOCAL INFILE. The session installs a
 * LocalInfile as the connection's local-infile handler. BulkLoad offers the table, runs the
 * statement and withdraws the table on every exit. The client library calls Init, Read, End and
 * Error in turn, and Read pulls text through Fill and NextChunk a chunk at a time. Any warning
 * from the load raises an error before the surrounding scope is committed.
 */
#include "platform/dac/MysqlProvider.h"

#include "platform/dac/MemTable.h"
#include "platform/rtl/Exception.h"

#include <errmsg.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace dac::detail {
namespace {

/// Rows are turned into text a chunk at a time as the server reads, never all at once.
constexpr std::size_t kChunkBytes = 1 << 16;
constexpr const char* kNoOffer = "No data is offered for LOAD DATA LOCAL INFILE on this connection";

/// Appends a value in the form the LOAD DATA clauses below read back exactly: tab between
/// fields, line feed after a row, backslash escapes, and \N for NULL.
void AppendField(std::string& out, const Value& value) {
  char buffer[64];
  switch (value.kind) {
  case Value::Kind::Null:
    out += "\\N";
    return;
  case Value::Kind::Int64: {
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value.int64);
    out.append(buffer, end);
    return;
  }
  case Value::Kind::Float: {
    if (!std::isfinite(value.number)) throw rtl::EDatabaseError("MySQL stores no infinite or NaN numbers");
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value.number);
    out.append(buffer, end);
    return;
  }
  case Value::Kind::Boolean:
    out += value.boolean ? '1' : '0';
    return;
  case Value::Kind::Text:
  case Value::Kind::Bytes:
    // Backslashes are doubled, so a text value of backslash then N is written as the three
    // characters \\N and is not read back as NULL.
    for (char c : value.Bytes()) {
      switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
      }
    }
    return;
  }
}

} // namespace

void LocalInfile::Offer(const MemTable& table) {
  table_ = &table;
  row_ = 0;
  chunk_.clear();
  chunkPos_ = 0;
  error_.clear();
}

void LocalInfile::Withdraw() { table_ = nullptr; }

int LocalInfile::Init(void** state, const char*, void* self) {
  *state = self;
  auto* infile = static_cast<LocalInfile*>(self);
  if (infile->table_) return 0;
  infile->error_ = kNoOffer;
  return 1;
}

int LocalInfile::Read(void* state, char* buffer, unsigned int size) {
  auto* infile = static_cast<LocalInfile*>(state);
  try {
    // Exceptions are caught here rather than passed into the client library; a failure such as a
    // NaN number is kept for Error and reported as -1.
    return static_cast<int>(infile->Fill(buffer, size));
  } catch (const std::exception& e) {
    infile->error_ = e.what();
    return -1;
  }
}

void LocalInfile::End(void*) {}

int LocalInfile::Error(void* state, char* buffer, unsigned int size) {
  const auto& error = static_cast<LocalInfile*>(state)->error_;
  if (size > 0) {
    // The message is cut to size-1 bytes so the terminating NUL always fits.
    const auto length = std::min<std::size_t>(error.size(), size - 1);
    std::memcpy(buffer, error.data(), length);
    buffer[length] = '\0';
  }
  return CR_UNKNOWN_ERROR;
}

std::size_t LocalInfile::Fill(char* buffer, std::size_t size) {
  std::size_t written = 0;
  while (written < size) {
    // Returns fewer than size bytes only once the table is used up; a return of 0 then tells the
    // server the data has ended.
    if (chunkPos_ == chunk_.size() && !NextChunk()) break;
    const auto length = std::min(size - written, chunk_.size() - chunkPos_);
    std::memcpy(buffer + written, chunk_.data() + chunkPos_, length);
    written += length;
    chunkPos_ += length;
  }
  return written;
}

bool LocalInfile::NextChunk() {
  chunk_.clear();
  chunkPos_ = 0;
  // A chunk stops after the row that takes it to 65536 bytes or more. Rows are therefore never
  // split between chunks, though a chunk can be larger than the limit.
  while (row_ < table_->RecordCount() && chunk_.size() < kChunkBytes) {
    const auto& record = table_->Record(row_++);
    for (std::size_t i = 0; i < record.size(); ++i) {
      if (i > 0) chunk_ += '\t';
      AppendField(chunk_, record[i]);
    }
    chunk_ += '\n';
  }
  return !chunk_.empty();
}

void MysqlSession::InstallLocalInfile() {
  infile_ = std::make_unique<LocalInfile>();
  mysql_set_local_infile_handler(mysql_.get(), &LocalInfile::Init, &LocalInfile::Read, &LocalInfile::End,
                                 &LocalInfile::Error, infile_.get());
}

void MysqlSession::BulkLoad(const std::string& table, const MemTable& data) {
  if (data.RecordCount() == 0) return;
  std::string columns;
  // Columns are named in the table's field order, which is the order each record's values are
  // written in.
  for (const auto& field : data.Fields()) columns += (columns.empty() ? "" : ",") + QuoteName(field.Name);
  const std::string sql = "LOAD DATA LOCAL INFILE 'memory' INTO TABLE " + table +
                          " CHARACTER SET binary FIELDS TERMINATED BY '\\t' ESCAPED BY '\\\\'"
                          " LINES TERMINATED BY '\\n' (" +
                          columns + ")";
  AtomicScope scope(*this);
  infile_->Offer(data);
  // Declared after the scope, so the table is withdrawn on every exit before the scope ends, and a
  // later LOAD DATA LOCAL meets kNoOffer instead of a freed table.
  struct Withdraw {
    LocalInfile& infile;
    ~Withdraw() { infile.Withdraw(); }
  } withdraw{*infile_};
  EnsureIdle();
  const bool commits = NextCommandCommits();
  if (mysql_real_query(mysql_.get(), sql.data(), sql.size()) != 0) RaiseMysql(mysql_.get(), sql, commits);
  // With LOCAL the server turns bad values and duplicate keys into warnings and goes on;
  // any warning therefore undoes the whole load instead of storing altered rows.
  NoteWarnings();
  if (lastWarnings_.count > 0) {
    std::string message =
        "LOAD DATA reported " + std::to_string(lastWarnings_.count) + " warning(s); nothing was loaded";
    if (!lastWarnings_.first.empty()) message += ": " + lastWarnings_.first;
    throw rtl::EDatabaseError(message, lastWarnings_.firstCode, {}, sql);
  }
  scope.Commit();
}

} // namespace dac::detail
