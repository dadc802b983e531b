#pragma once

#include "base/DBSettings.h"

#include <memory>
#include <string_view>
#include <utility>

namespace dac {
class Connection;
} // namespace dac

class TClock;
class TDateFormatParser;
class TDBReader;
class TUniDBReader;
class TUniDBWriter;

/// Makes the conversion objects of one side's connection: row reader, row writer and date parser. The
/// objects belong to the caller; the connection does not belong to the factory.
class TDBConvertObjectFactory {
public:
  /// The readers it makes fetch as the read settings say and read date and time fields in the
  /// standard forms when standardDateForms is true; the writers spell values as the import
  /// settings say.
  explicit TDBConvertObjectFactory(TDBReadSettings settings = {}, bool standardDateForms = true,
                                   TDBImportSettings importSettings = {})
      : FReadSettings(settings), FStandardDateForms(standardDateForms), FImportSettings(std::move(importSettings)) {}
  virtual ~TDBConvertObjectFactory() = default;

  void SetConnection(dac::Connection& connection) { FConnection = &connection; }
  const TDBImportSettings& GetImportSettings() const noexcept { return FImportSettings; }

  std::unique_ptr<TUniDBReader> CreateDBReader() const;
  /// A reader fetching "ReadBuffer" rows per round trip when that lies in 1..65535, else 50.
  std::unique_ptr<TDBReader> CreateDataReader() const;
  /// The row writer of the connection's kind ("MySQL", "SQLite", else the general one), bound
  /// to the connection.
  std::unique_ptr<TUniDBWriter> CreateDataWriter() const;
  /// The date format parser of the kind; any other kind, "Azure SQL" included, the base one. A
  /// kind that writes the time of conversion reads it from clock (not owned).
  static std::unique_ptr<TDateFormatParser> CreateDateFormatParser(std::string_view kind, TClock& clock);

private:
  dac::Connection& Connection() const;
  int FetchRows() const;

  dac::Connection* FConnection = nullptr;
  TDBReadSettings FReadSettings;
  bool FStandardDateForms;
  TDBImportSettings FImportSettings;
};
