/*
 * Builds the row readers, row writers and date parsers for one side from the connection given to
 * SetConnection, which every reader and writer method needs first. Readers get the date-form flag,
 * and data readers also get a fetch size kept in range; writers are picked by the connection's
 * provider name and get the import settings.
 */
#include "db/DBConvertObjectFactory.h"

#include "base/DBKind.h"
#include "db/transfer/MysqlWriter.h"
#include "db/transfer/SqliteWriter.h"
#include "db/transfer/UniDBReader.h"
#include "formats/DateFormatParserFactory.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Exception.h"

namespace {

constexpr int kMaxFetchRows = 65535;

// Any provider other than MySQL and SQLite gets the general writer.
std::unique_ptr<TUniDBWriter> NewDataWriter(const std::string& kind, const TDBImportSettings& settings) {
  if (kind == DBTypeMysql) return std::make_unique<TMysqlWriter>(settings);
  if (kind == DBTypeSqlite) return std::make_unique<TSqliteWriter>(settings);
  return std::make_unique<TUniDBWriter>(settings);
}

} // namespace

int TDBConvertObjectFactory::FetchRows() const {
  const int rows = FReadSettings.ReadBuffer;
  // A ReadBuffer of 100 is used as is; 0, a negative value or 70000 falls back to the settings'
  // default.
  return rows >= 1 && rows <= kMaxFetchRows ? rows : TDBReadSettings::kDefaultReadBuffer;
}

dac::Connection& TDBConvertObjectFactory::Connection() const {
  if (!FConnection) throw rtl::EUsageError("TDBConvertObjectFactory", "no connection");
  return *FConnection;
}

std::unique_ptr<TUniDBReader> TDBConvertObjectFactory::CreateDBReader() const {
  auto reader = std::make_unique<TUniDBReader>();
  reader->SetConnection(Connection());
  reader->SetStandardDateForms(FStandardDateForms);
  return reader;
}

std::unique_ptr<TDBReader> TDBConvertObjectFactory::CreateDataReader() const {
  auto reader = CreateDBReader();
  reader->SetFetchRows(FetchRows());
  return reader;
}

std::unique_ptr<TUniDBWriter> TDBConvertObjectFactory::CreateDataWriter() const {
  auto writer = NewDataWriter(Connection().ProviderName(), FImportSettings);
  writer->SetConnection(Connection());
  return writer;
}

std::unique_ptr<TDateFormatParser> TDBConvertObjectFactory::CreateDateFormatParser(std::string_view kind,
                                                                                   TClock& clock) {
  // The leading :: calls the free function of this name, not this static member, which would call
  // itself.
  return ::CreateDateFormatParser(kind, clock);
}
