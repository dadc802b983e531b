#pragma once

#include <string>

/// Tuning read once at start-up from the optional "config.ini" in the application folder.
/// The file is the user's own: the system never writes it.
struct TDBImportSettings {
  /// Default column type of new tables; empty when not configured.
  std::string DefaultFieldType;
  /// Decimal separator of SQL number literals.
  char DecimalSeparator = '.';

  /// [DBImport] "DefaultFieldType" and "DecimalSeparator" (its first character); the separator is
  /// the run time's own when the file gives none.
  static TDBImportSettings Load();
};

struct TDBReadSettings {
  static constexpr int kDefaultReadBuffer = 50;
  /// Rows fetched per round trip, stored as read; the reader's factory range-checks it.
  int ReadBuffer = kDefaultReadBuffer;

  /// [DBRead] "ReadBuffer", and [Unload] "ReadBuffer" when the first gave the default.
  static TDBReadSettings Load();
};

struct TDBExportSettings {
  /// An item whose source has no records is skipped: its destination is not opened, so no
  /// empty output is created.
  bool NotCreateEmptyExportFile = false;

  /// [DBExport] "NotCreateEmptyExportFile".
  static TDBExportSettings Load();
};

/// The tuning the application object reads first while it is built and hands to what it makes.
struct TDBSettings {
  TDBImportSettings Import;
  TDBReadSettings Read;
  TDBExportSettings Export;

  /// Every section; raises "Can not read <file>: " and the cause when the file cannot be read.
  static TDBSettings Load();
};
