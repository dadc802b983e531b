/*
 * Prepares one source-to-destination item of a run from options that Config binds but the item
 * does not own. Prepare readies the source and takes its reader, then prepares the destination
 * writer or reuses the writer of an N-to-1 run. Next it may wrap the reader in a row window and
 * lets the writer initialize from the source structure and samples. Once the reader is open,
 * DoAfterDataReaderOpen rechecks the window against the real row count, sets up the bad-row file
 * and refuses a read wider than the writer.
 */
#include "convert/task/ConvertItem.h"

#include "base/log/Log.h"
#include "convert/dest/DestOptions.h"
#include "convert/options/ConvertMiscOptions.h"
#include "convert/options/ConvertRowsSelectOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/source/SourceOptions.h"
#include "platform/rtl/Exception.h"
#include "rows/DataReader.h"
#include "rows/DataWriter.h"
#include "rows/PartRowDataReader.h"

#include <cstdio>
#include <string_view>

namespace {

void LogStep(std::string_view step) { TLog::GetDefaultLogger().Debug(step); }

} // namespace

TConvertItem::TConvertItem() : FBadFileCreator(std::make_unique<TBadFileCreator>()) {}

TConvertItem::~TConvertItem() = default;

void TConvertItem::Config(TConvertTypeOptions& convertTypeOptions, TSourceOptions& sourceOptions,
                          TDestOptions& destOptions, TConvertRowsSelectOptions& rowsSelectOptions,
                          TConvertMiscOptions& miscOptions, bool multi) {
  FConvertTypeOptions = &convertTypeOptions;
  FSourceOptions = &sourceOptions;
  FDestOptions = &destOptions;
  FRowsSelectOptions = &rowsSelectOptions;
  FMiscOptions = &miscOptions;
  FMulti = multi;
}

void TConvertItem::Prepare(TClock& clock) {
  // Config must run first. Only the source and destination options are required; the others may be
  // null and are checked where they are used.
  if (!FSourceOptions || !FDestOptions) throw rtl::EUsageError("TConvertItem.Prepare", "the item has no options.");
  // FDataReader may point at the owned window reader, so all three are cleared before that reader
  // is freed and rebuilt.
  FDataReader = nullptr;
  FWindowedReader = nullptr;
  FPartRowReader.reset();
  TLog::GetLogger("cmdline").Debug("SourceOptions.PrepareConvert");
  LogStep("SourceOptions.PrepareConvert");
  FSourceOptions->PrepareConvert();
  LogStep("SourceOptions.DataReader");
  // Taken only after PrepareConvert, which configures the reader that GetDataReader returns.
  FDataReader = &FSourceOptions->GetDataReader();
  PrepareDataWriter(clock);
  LogStep("ConfigDataReaderWithConvertRowsSelectOptions");
  ConfigDataReaderWithConvertRowsSelectOptions();
  if (FDataWriter->NeedInitBySourceTableStruct()) {
    LogStep("FDataWriter.InitBySourceTableStruct");
    FDataWriter->InitBySourceTableStruct(FSourceOptions->TableStruct());
  }
  const bool destIsTable = FConvertTypeOptions && FConvertTypeOptions->DestType == "Table";
  if ((FMulti || destIsTable) && FDataWriter->NeedReadSourceSample()) {
    LogStep("FDataWriter.ReadSourceSample");
    FDataWriter->ReadSourceSample(FSourceOptions->Samples);
  }
  LogDescriptions();
}

void TConvertItem::PrepareDataWriter(TClock& clock) {
  // The shared writer of an N-to-1 run is prepared by whichever item gets here first, so a
  // first item that failed earlier does not leave the others an unprepared writer.
  if (!FDestOptions->IsNTo1Item || !FNTo1DestPrepared || !FDataWriter) {
    LogStep("DestOptions.PrepareConvert");
    FDestOptions->PrepareConvert(clock);
    LogStep("DestOptions.DataWriter");
    FDataWriter = FDestOptions->DataWriter;
    if (!FDataWriter) throw rtl::EUsageError("TConvertItem.Prepare", "the destination has no writer.");
    // Records whether this preparation was N-to-1, so that a later Prepare of this item reuses
    // FDataWriter.
    FNTo1DestPrepared = FDestOptions->IsNTo1Item;
    return;
  }
  if (!FDestOptions->NeedRefreshAfterNTo1First()) return;
  LogStep("SourceOptions.SelectAllColumns");
  // All columns are selected before the refresh, which receives every source column name.
  FSourceOptions->SelectAllColumns();
  LogStep("DestOptions.RefreshAfterNTo1First");
  FDestOptions->RefreshAfterNTo1First(FSourceOptions->ColumnNames);
  LogStep("DestOptions.DataWriter");
  FDataWriter = FDestOptions->DataWriter;
  if (!FDataWriter) throw rtl::EUsageError("TConvertItem.Prepare", "the destination has no writer.");
}

void TConvertItem::ConfigDataReaderWithConvertRowsSelectOptions() {
  // Only a Part window wraps the reader; with no rows-select options, or with any other mode, the
  // source reader is used as it is.
  if (!FRowsSelectOptions || FRowsSelectOptions->LoadRowsType.Value() != TRowsWindow::Part) return;
  CheckSkipRows(*FDataReader);
  FWindowedReader = FDataReader;
  // The start passed is one past the skipped rows; for example, SkipRows 10 gives 11.
  FPartRowReader = std::make_unique<TPartRowDataReader>(*FDataReader, FRowsSelectOptions->SkipRows + 1,
                                                        FRowsSelectOptions->LoadRows);
  FDataReader = FPartRowReader.get();
}

void TConvertItem::CheckSkipRows(TDataReader& reader) const {
  const std::int64_t total = reader.GetRecordCount();
  const std::int64_t skipRows = FRowsSelectOptions->SkipRows;
  // A count of zero or less passes unchecked. For example, 100 rows with SkipRows 100 raises,
  // while 101 rows pass.
  if (total > 0 && total <= skipRows)
    throw rtl::EUserError("Error: Skip rows (" + std::to_string(skipRows) + ") >= Total rows (" +
                          std::to_string(total) + ")");
}

void TConvertItem::DoAfterDataReaderOpen() {
  // A database reader knows its count only once it is open: a window past the end is refused
  // then, before any row is read.
  if (FPartRowReader) CheckSkipRows(*FWindowedReader);
  FBadFileCreator->Init(*FDataReader, FDataReader->GetDescription() + "\n" + FDataWriter->GetDescription());
  CheckColumnCount();
}

void TConvertItem::CheckColumnCount() {
  const int readColumns = FDataReader->GetColumnCount();
  const int writeColumns = FDataWriter->GetFieldCount();
  // Only a read wider than the writer raises; for example, 5 read columns against 4 fields raises,
  // while 4 against 5 passes.
  if (writeColumns >= readColumns) return;
  // snprintf cuts the message off at 255 characters.
  char message[256];
  std::snprintf(message, sizeof message,
                "ReadColumnCount: %d > WriteColumnCount: %d, SourceOptions.SelectedColumnCount: %d, "
                "SourceOptions.OriginColumnCount: %d. ",
                readColumns, writeColumns, FSourceOptions->SelectedColumnCount(), FSourceOptions->OriginColumnCount());
  throw rtl::EUserError(message);
}

// False when no destination options were configured.
bool TConvertItem::NeedConvertData() const { return FDestOptions && FDestOptions->NeedConvertData(); }

int TConvertItem::GetErrorsToAllow() const { return FMiscOptions ? FMiscOptions->ErrorsToAllow : 0; }

void TConvertItem::LogDescriptions() const {
  TLogger& log = TLog::GetDefaultLogger();
  log.Debug(FSourceOptions->GetDescription());
  log.Debug(FDestOptions->GetDescription());
  // These are logged after any windowing, so they show the reader actually used.
  log.Debug(FDataReader->GetClassDescription());
  log.Debug(FDataWriter->GetClassDescription());
}
