/*
 * Produces large and awkward BLOB and text values, writes them as rows of a lobs table through
 * bound parameters, and snapshots files under a folder with their bytes. A nullopt value is bound
 * as SQL NULL. CreateLobTable takes each row's text from Texts at the position of its blob in
 * Blobs.
 */
#include "support/LobRows.h"

#include "platform/dac/Query.h"
#include "platform/rtl/Files.h"

namespace dbtest {

std::string PatternBytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  // With seed 7: i=0 gives 7, i=1 gives 138, i=977 gives 251; 131 is odd, so any 256 consecutive i
  // cover every byte value, and i/977 keeps the pattern from repeating every 256 bytes.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed + i / 977) & 0xFF);
  return bytes;
}

std::string Utf8Text(std::size_t size) {
  const std::string piece = "line \xF0\x9F\x98\x80 \xC3\xA9\r\n";
  std::string text;
  while (text.size() + piece.size() <= size) text += piece;
  return text;
}

LobColumns SampleLobColumns() {
  // The explicit length 6 keeps the NULs of the literal, which a plain C string would cut off.
  return {{std::string("\0a\xff\xfe\x80\0", 6), "", PatternBytes(5 * 1024 * 1024, 7), std::nullopt, "x"},
          {"\xF0\x9F\x98\x80 four bytes", "a\r\nb\r\n", Utf8Text(3 * 1024 * 1024), "", std::nullopt}};
}

void InsertLobRow(dac::Connection& connection, int id, const LobValue& blob, const LobValue& text) {
  dac::Query insert(connection);
  insert.SetSQL("insert into lobs values (:id, :b, :t)");
  insert.ParamByName("id").SetString(std::to_string(id));
  if (blob)
    insert.ParamByName("b").SetBlob(*blob);
  else
    insert.ParamByName("b").SetNull();
  if (text)
    insert.ParamByName("t").SetString(*text);
  else
    insert.ParamByName("t").SetNull();
  insert.Execute();
}

void CreateLobTable(dac::Connection& connection, const LobColumns& columns) {
  connection.ExecSQL("create table lobs (id integer, b blob, t text)");
  // Each row's id is its 0-based position in the vectors.
  for (std::size_t i = 0; i < columns.Blobs.size(); ++i)
    InsertLobRow(connection, static_cast<int>(i), columns.Blobs[i], columns.Texts[i]);
}

std::map<std::string, std::string> FilesUnder(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  if (!std::filesystem::exists(root)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // Directories are skipped; keys are full paths, not relative to root.
    if (!entry.is_directory()) files[entry.path().string()] = rtl::ReadFileBytes(entry.path().string());
  }
  return files;
}

} // namespace dbtest
