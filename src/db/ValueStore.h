#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One row's values, byte-exact, NULL apart from every text.
using RowValues = std::vector<std::optional<std::string>>;
/// One row's values as views of bytes held elsewhere.
using RowView = std::vector<std::optional<std::string_view>>;

/// The rows of a result, appended one after the other and read back by number in any order.
/// At most a fixed number of bytes stay in memory; the rest goes to an anonymous temporary file
/// (mode 0600, unlinked as soon as it is made, so no entry is left in its folder) in the per-user
/// cache folder: the system's temporary folder is often memory itself.
class ValueStore {
public:
  static constexpr std::size_t kDefaultMemoryBound = std::size_t{64} << 20;

  explicit ValueStore(std::size_t memoryBound = kDefaultMemoryBound, std::string folder = {});
  ~ValueStore();
  ValueStore(const ValueStore&) = delete;
  ValueStore& operator=(const ValueStore&) = delete;

  void Append(const RowView& row);
  void Append(const RowValues& row);
  std::size_t RowCount() const { return rowCount_; }
  /// The row's values, valid until the next call of the store.
  const RowValues& Row(std::size_t index);
  /// Puts new values in place of a row's (a row read back after an edit).
  void Replace(std::size_t index, RowValues row);
  /// Bytes of rows held in memory now; stays near the bound, a single larger row aside.
  std::size_t MemoryInUse() const { return inMemory_; }
  /// Whether some rows went to the temporary file.
  bool Spilled() const { return fd_ >= 0; }

private:
  /// Rows one after the other, each value as a NULL flag, a length and its bytes.
  struct Page {
    std::size_t firstRow = 0;
    std::size_t rows = 0;
    std::uint64_t fileOffset = 0;
    std::size_t bytes = 0;
    bool onDisk = false;
    /// Empty while the page is only on disk.
    std::string data;
    std::vector<std::size_t> rowOffsets;
    std::list<std::size_t>::iterator lru;
    bool cached = false;
  };

  static std::size_t Footprint(const Page& page);
  std::size_t PageOf(std::size_t row) const;
  void Load(Page& page);
  void ReadAt(std::uint64_t offset, char* into, std::size_t bytes) const;
  void Touch(std::size_t pageIndex);
  void EvictOver(std::size_t keep);
  void WriteOut(Page& page);
  void OpenFile();

  std::size_t memoryBound_;
  std::string folder_;
  int fd_ = -1;
  std::uint64_t fileEnd_ = 0;
  std::vector<Page> pages_;
  std::list<std::size_t> lru_;
  std::size_t inMemory_ = 0;
  std::size_t rowCount_ = 0;
  std::map<std::size_t, RowValues> replaced_;
  std::size_t decodedIndex_ = static_cast<std::size_t>(-1);
  RowValues decoded_;
};
