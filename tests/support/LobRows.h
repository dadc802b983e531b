#pragma once

#include "platform/dac/Connection.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dbtest {

using LobValue = std::optional<std::string>;

/// size bytes running through every byte value, NULs and invalid UTF-8 among them.
std::string PatternBytes(std::size_t size, unsigned seed);
/// Up to size bytes of UTF-8 lines holding 4-byte characters and ending in CR LF.
std::string Utf8Text(std::size_t size);

/// The values of a table lobs (id integer, b blob, t text), one row per position.
struct LobColumns {
  std::vector<LobValue> Blobs;
  std::vector<LobValue> Texts;
};
/// Five rows: BLOBs with NULs and non-UTF-8 bytes, empty, 5 MiB, NULL, one byte; texts with
/// 4-byte UTF-8, CR LF inside, 3 MiB, empty, NULL.
LobColumns SampleLobColumns();
/// Creates lobs on the connection holding columns, id the 0-based row position.
void CreateLobTable(dac::Connection& connection, const LobColumns& columns);
/// Inserts one row into lobs.
void InsertLobRow(dac::Connection& connection, int id, const LobValue& blob, const LobValue& text);

/// Every file below root (none when root is missing) by its path, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& root);

} // namespace dbtest
