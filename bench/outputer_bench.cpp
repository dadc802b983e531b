// Copies N in-memory rows (default 10,000,000) through the record loop twice: bare, and with the
// command line's outputer writing to a pseudo-terminal, where it redraws its progress line. Runs
// bare, outputer, outputer, bare three times over; the best time of each counts, so that load on
// a shared machine at one moment does not decide the ratio. Prints rows per second and the
// ratio of the bare time to the time with the outputer (1 means the outputer costs nothing).
//
// Usage: outputer_bench [rows]

#include "BenchSupport.h"
#include "base/log/Clock.h"
#include "convert/run/LogConvertOutputer.h"
#include "rows/DataReader.h"
#include "rows/DataWriter.h"
#include "rows/RowConverter.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr long long kDefaultRows = 10'000'000;
constexpr int kRounds = 3;

/// Rows made as they are read: an id and a fixed name.
class CountingReader : public TDataReader {
public:
  explicit CountingReader(std::int64_t rows) : rows_(rows) {}
  void Open() override { FRecordIndex = 0; }
  void Close() override {}
  void GotoIndex(std::int64_t index) override { FRecordIndex = index; }
  bool HasNext() override { return FRecordIndex < rows_; }
  void Next() override { id_ = std::to_string(++FRecordIndex); }
  std::string GetFieldName(int column) const override { return column == 0 ? "id" : "name"; }
  std::string_view GetValue(int column) override { return column == 0 ? std::string_view(id_) : "a name"; }
  std::int64_t GetRecordCount() override { return rows_; }
  int GetColumnCount() const override { return 2; }
  std::string GetDescription() const override { return "Counting"; }
  std::string GetBadFileName() const override { return {}; }

private:
  std::int64_t rows_;
  std::string id_;
};

/// Takes every value and keeps none.
class NullWriter : public TDataWriter {
public:
  NullWriter() {
    names_.Add("id");
    names_.Add("name");
  }
  const rtl::StringList& GetFieldNames() const override { return names_; }

private:
  rtl::StringList names_;
};

double CopyRows(std::int64_t rows, TLogConvertOutputer* outputer) {
  CountingReader reader(rows);
  NullWriter writer;
  TRowConverter converter(reader, writer);
  if (outputer) {
    outputer->SetStatus(&converter.GetStatus());
    outputer->Bind();
  }
  return bench::Seconds([&] { converter.Execute(); });
}

} // namespace

int main(int argc, char** argv) {
  const std::int64_t rows = argc > 1 ? std::atoll(argv[1]) : kDefaultRows;
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_col = 120;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    std::cerr << "cannot open a pseudo-terminal\n";
    return 1;
  }
  std::size_t shown = 0;
  std::thread drain([&] {
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) shown += static_cast<std::size_t>(n);
  });
  testsupport::TempDir dir;
  TLogConvertOutputer outputer(SystemClock());
  outputer.SetLogFile(dir.File("run.log"));
  outputer.SetTerminal(slave);

  double bare = 1e300;
  double with = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    bare = std::min(bare, CopyRows(rows, nullptr));
    with = std::min(with, CopyRows(rows, &outputer));
    with = std::min(with, CopyRows(rows, &outputer));
    bare = std::min(bare, CopyRows(rows, nullptr));
  }
  ::close(slave);
  drain.join();
  ::close(master);

  bench::PrintRate("record loop, no outputer", rows, bare);
  bench::PrintRate("record loop, terminal outputer", rows, with, bare);
  std::cout << "terminal bytes written: " << shown << "\n";
  return 0;
}
