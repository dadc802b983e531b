/*
 * Keeps rows of optional text values in pages held under a memory bound, writing the least
 * recently used pages to an unnamed temporary file and reading them back on demand. Append encodes
 * each row into the last page, Row decodes one row at a time into a single reused vector, and
 * Replace keeps changed rows in a separate map that Row checks first. Touch and EvictOver maintain
 * a recency list together with inMemory_, which counts each cached page's Footprint. A page is
 * written to the file at most once and never changes afterward, so later appends start a new page
 * after it.
 */
#include "db/ValueStore.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

/// Rows are written and read in pages of about this size.
constexpr std::size_t kPageBytes = std::size_t{1} << 20;
// The smallest page size, used when the memory bound is small; Append clamps the bound divided by
// eight between this and kPageBytes.
constexpr std::size_t kMinPageBytes = std::size_t{64} << 10;
// Each value starts with one of these flag bytes; only a value flag is followed by a length and
// bytes.
constexpr char kNullFlag = 0;
constexpr char kValueFlag = 1;

// Reads errno at the moment of the throw, so it must be called right after the failing system
// call.
[[noreturn]] void RaiseStoreError(const std::string& what) {
  throw rtl::EIOError("The temporary file of the data view failed: " + what + ": " + std::strerror(errno));
}

// The length is written in the machine's own byte order; the file is read back only by this
// process.
void AppendLength(std::string& data, std::uint64_t length) {
  char bytes[sizeof length];
  std::memcpy(bytes, &length, sizeof length);
  data.append(bytes, sizeof bytes);
}

// Advances at past the eight bytes, so repeated calls walk a run of lengths.
std::uint64_t ReadLength(const std::string& data, std::size_t& at) {
  std::uint64_t length = 0;
  std::memcpy(&length, data.data() + at, sizeof length);
  at += sizeof length;
  return length;
}

} // namespace

// Counts the data plus one offset slot per row. Append and Load add this same amount, and
// EvictOver subtracts it, so inMemory_ stays equal to the sum over cached pages.
std::size_t ValueStore::Footprint(const Page& page) { return page.bytes + page.rows * sizeof(std::size_t); }

ValueStore::ValueStore(std::size_t memoryBound, std::string folder)
    : memoryBound_(memoryBound), folder_(folder.empty() ? rtl::CacheFolder() : std::move(folder)) {}

ValueStore::~ValueStore() {
  if (fd_ >= 0) close(fd_);
}

// The file is opened only at the first eviction. An O_TMPFILE file has no name, so it disappears
// when fd_ is closed.
void ValueStore::OpenFile() {
  rtl::ForceDirectories(folder_);
#ifdef O_TMPFILE
  fd_ = open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd_ >= 0) return;
#endif
  // A file system without unnamed files: a named one, gone from the folder at once.
  std::string path = rtl::IncludeTrailingPathDelimiter(folder_) + "view-XXXXXX";
  fd_ = mkostemp(path.data(), O_CLOEXEC);
  if (fd_ < 0) RaiseStoreError("cannot create it in " + folder_);
  // The name is removed straight away, so the file is gone once the descriptor closes.
  unlink(path.c_str());
  fchmod(fd_, S_IRUSR | S_IWUSR);
}

void ValueStore::Append(const RowValues& row) {
  RowView view;
  view.reserve(row.size());
  for (const auto& value : row) view.push_back(value ? std::optional<std::string_view>(*value) : std::nullopt);
  Append(view);
}

void ValueStore::Append(const RowView& row) {
  // For example, a bound of 4 MiB gives 512 KiB pages, a bound of 100 KiB gives 64 KiB, and a
  // bound of 64 MiB gives 1 MiB.
  const std::size_t pageLimit = std::clamp(memoryBound_ / 8, kMinPageBytes, kPageBytes);
  std::size_t rowBytes = 0;
  // A null costs one byte; a value costs one byte, eight bytes of length and its own bytes. For
  // example, the row ("ab", null) costs 12 bytes.
  for (const auto& value : row) rowBytes += 1 + (value ? sizeof(std::uint64_t) + value->size() : 0);
  // A page once written out stays as written; a row that would take a page past its size
  // starts a new one, unless it is the page's first.
  const bool full = !pages_.empty() && pages_.back().bytes > 0 && pages_.back().bytes + rowBytes > pageLimit;
  // A page already on disk is never appended to, because its copy in the file would no longer
  // match.
  if (pages_.empty() || pages_.back().onDisk || full) {
    Page page;
    page.firstRow = rowCount_;
    // Reserved at once: grown step by step, the buffer would hold up to twice its bytes.
    page.data.reserve(std::max(pageLimit, rowBytes));
    pages_.push_back(std::move(page));
    Touch(pages_.size() - 1);
  }
  Page& page = pages_.back();
  const std::size_t before = page.data.size();
  page.rowOffsets.push_back(before);
  for (const auto& value : row) {
    page.data.push_back(value ? kValueFlag : kNullFlag);
    if (!value) continue;
    AppendLength(page.data, value->size());
    page.data.append(*value);
  }
  page.bytes = page.data.size();
  ++page.rows;
  ++rowCount_;
  // Adds the row's bytes plus one offset slot, in step with Footprint. The eviction that follows
  // keeps this page cached.
  inMemory_ += page.data.size() - before + sizeof(std::size_t);
  Touch(pages_.size() - 1);
  EvictOver(pages_.size() - 1);
}

// Finds the last page whose first row is at or below row. Callers check row against rowCount_
// first, and the first page starts at row 0, so the subtraction never goes below zero.
std::size_t ValueStore::PageOf(std::size_t row) const {
  const auto it = std::upper_bound(pages_.begin(), pages_.end(), row,
                                   [](std::size_t r, const Page& page) { return r < page.firstRow; });
  return static_cast<std::size_t>(it - pages_.begin()) - 1;
}

// The returned reference points into decoded_ or replaced_. The next Row call for another stored
// row overwrites decoded_, and a Replace of the same index overwrites its entry in replaced_.
const RowValues& ValueStore::Row(std::size_t index) {
  if (index >= rowCount_) throw rtl::EInternalError("Row " + std::to_string(index) + " is beyond the rows read");
  if (const auto it = replaced_.find(index); it != replaced_.end()) return it->second;
  if (decodedIndex_ == index) return decoded_;
  const std::size_t pageIndex = PageOf(index);
  Page& page = pages_[pageIndex];
  // Loading adds to inMemory_, and the page being read is passed to EvictOver as the one to keep,
  // so this call never evicts it.
  if (!page.cached) Load(page);
  Touch(pageIndex);
  EvictOver(pageIndex);
  decoded_.clear();
  std::size_t at = page.rowOffsets[index - page.firstRow];
  // A row ends where the next row begins, or at the end of the data when it is the page's last
  // row.
  const std::size_t end =
      index + 1 - page.firstRow < page.rows ? page.rowOffsets[index + 1 - page.firstRow] : page.data.size();
  while (at < end) {
    if (page.data[at++] == kNullFlag) {
      decoded_.emplace_back();
      continue;
    }
    const std::uint64_t length = ReadLength(page.data, at);
    decoded_.emplace_back(std::string(page.data, at, length));
    at += length;
  }
  decodedIndex_ = index;
  return decoded_;
}

void ValueStore::Replace(std::size_t index, RowValues row) {
  if (index >= rowCount_) throw rtl::EInternalError("Row " + std::to_string(index) + " is beyond the rows read");
  replaced_[index] = std::move(row);
  // The cached decoding of this index is discarded so that Row returns the replacement.
  if (decodedIndex_ == index) decodedIndex_ = static_cast<std::size_t>(-1);
}

// Loops over short reads and retries after EINTR. Reading zero bytes means the file ended early,
// and that raises an error.
void ValueStore::ReadAt(std::uint64_t offset, char* into, std::size_t bytes) const {
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t got = pread(fd_, into + done, bytes - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) RaiseStoreError("cannot read it back");
    done += static_cast<std::size_t>(got);
  }
}

// Load does not touch the recency list; Row does that right after calling it.
void ValueStore::Load(Page& page) {
  // The row offsets follow the page's data in the file, so a page reads back without parsing.
  std::string block(page.bytes + page.rows * sizeof(std::uint64_t), '\0');
  ReadAt(page.fileOffset, block.data(), block.size());
  page.rowOffsets.resize(page.rows);
  std::size_t at = page.bytes;
  for (std::size_t i = 0; i < page.rows; ++i) page.rowOffsets[i] = static_cast<std::size_t>(ReadLength(block, at));
  block.resize(page.bytes);
  page.data = std::move(block);
  inMemory_ += Footprint(page);
}

// Moves the page to the newest end of the recency list; a page not yet cached is added there.
void ValueStore::Touch(std::size_t pageIndex) {
  Page& page = pages_[pageIndex];
  // Rows mostly come one after the other from one page: that page is the newest already.
  if (page.cached && page.lru == std::prev(lru_.end())) return;
  if (page.cached) lru_.erase(page.lru);
  lru_.push_back(pageIndex);
  page.lru = std::prev(lru_.end());
  page.cached = true;
}

// Evicts from the oldest page until inMemory_ fits the bound, never evicting keep. If keep alone
// exceeds the bound, the loop ends with the list walked and the store still over the bound.
void ValueStore::EvictOver(std::size_t keep) {
  auto it = lru_.begin();
  while (inMemory_ > memoryBound_ && it != lru_.end()) {
    const std::size_t pageIndex = *it;
    if (pageIndex == keep) {
      ++it;
      continue;
    }
    Page& page = pages_[pageIndex];
    // A page already on disk is not written again, because its data has not changed since.
    if (!page.onDisk) WriteOut(page);
    inMemory_ -= Footprint(page);
    // Swapped out, not assigned: an assignment of nothing would keep the buffers allocated.
    std::string().swap(page.data);
    std::vector<std::size_t>().swap(page.rowOffsets);
    page.cached = false;
    it = lru_.erase(it);
  }
}

// The offsets are written as 64-bit values after the data, the layout Load expects, whatever the
// width of size_t.
void ValueStore::WriteOut(Page& page) {
  if (fd_ < 0) OpenFile();
  std::vector<std::uint64_t> offsets(page.rowOffsets.begin(), page.rowOffsets.end());
  const std::size_t offsetBytes = offsets.size() * sizeof(std::uint64_t);
  iovec parts[2] = {{page.data.data(), page.bytes}, {offsets.data(), offsetBytes}};
  std::size_t done = 0;
  const std::size_t total = page.bytes + offsetBytes;
  while (done < total) {
    // What is left of the two parts after done bytes.
    iovec left[2];
    int count = 0;
    // After a short write, both parts are cut to what remains. For example, with 100 data bytes
    // and 24 offset bytes, done = 110 skips the data part and sends the last 14 offset bytes.
    std::size_t skip = done;
    for (const iovec& part : parts) {
      if (skip >= part.iov_len) {
        skip -= part.iov_len;
        continue;
      }
      left[count++] = {static_cast<char*>(part.iov_base) + skip, part.iov_len - skip};
      skip = 0;
    }
    const ssize_t put = pwritev(fd_, left, count, static_cast<off_t>(fileEnd_ + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) RaiseStoreError("cannot write it");
    done += static_cast<std::size_t>(put);
  }
  // Pages are written one after another at the end of the file, so fileEnd_ always points past the
  // last page written.
  page.fileOffset = fileEnd_;
  page.onDisk = true;
  fileEnd_ += total;
}
