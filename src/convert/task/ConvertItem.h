#pragma once

#include "convert/files/BadFileCreator.h"

#include <memory>

class TClock;
class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TConvertTypeOptions;
class TDataReader;
class TDataWriter;
class TDestOptions;
class TPartRowDataReader;
class TSourceOptions;

/// One item of a task, prepared for the converter: the source's reader (wrapped in a rows window
/// when the task copies a part), the destination's writer and the item's rejected-rows file. The
/// session fills in the option models for every item and keeps one TConvertItem for all items
/// of all runs.
///
/// In an N-to-1 run the items share one writer: the first item of a run that reaches the
/// writer step prepares the destination, later ones keep its writer (unless the destination
/// asks to be refreshed). StartRun forgets that, so the next run prepares it again.
class TConvertItem {
public:
  TConvertItem();
  ~TConvertItem();
  TConvertItem(const TConvertItem&) = delete;
  TConvertItem& operator=(const TConvertItem&) = delete;

  /// The option models of the next item (not owned); multi: the run has more than one item.
  void Config(TConvertTypeOptions& convertTypeOptions, TSourceOptions& sourceOptions, TDestOptions& destOptions,
              TConvertRowsSelectOptions& rowsSelectOptions, TConvertMiscOptions& miscOptions, bool multi);
  /// A new run begins: its first N-to-1 item prepares the destination again, and every
  /// rejected-rows file name is free again.
  void StartRun() {
    FNTo1DestPrepared = false;
    FBadFileCreator->StartRun();
  }

  /// Prepares the source, the writer, the rows window and the writer's view of the source,
  /// logging each step; any failure leaves at once and fails the item. A destination file
  /// name's date macros are expanded at the time clock reads.
  void Prepare(TClock& clock);
  /// Points the rejected-rows file at the opened reader, then checks the column counts.
  void DoAfterDataReaderOpen();
  /// Raises when the writer has fewer fields than the reader delivers columns.
  void CheckColumnCount();
  bool NeedConvertData() const;
  /// Rejected rows tolerated before the loop stops; 0 means no limit.
  int GetErrorsToAllow() const;
  /// The source's, the destination's, the reader's and the writer's descriptions, on "Global".
  void LogDescriptions() const;

  TDataReader* DataReader() const noexcept { return FDataReader; }
  TDataWriter* DataWriter() const noexcept { return FDataWriter; }
  TBadFileCreator& BadFileCreator() const noexcept { return *FBadFileCreator; }
  TDestOptions* DestOptions() const noexcept { return FDestOptions; }
  TSourceOptions* SourceOptions() const noexcept { return FSourceOptions; }

private:
  void PrepareDataWriter(TClock& clock);
  /// Wraps the reader in a rows window when the task copies a part of each source.
  void ConfigDataReaderWithConvertRowsSelectOptions();
  /// Raises when the rows window starts after the last row of a reader whose count is known.
  void CheckSkipRows(TDataReader& reader) const;

  TConvertTypeOptions* FConvertTypeOptions = nullptr;
  TSourceOptions* FSourceOptions = nullptr;
  TDestOptions* FDestOptions = nullptr;
  TConvertRowsSelectOptions* FRowsSelectOptions = nullptr;
  TConvertMiscOptions* FMiscOptions = nullptr;
  bool FMulti = false;
  TDataReader* FDataReader = nullptr;
  TDataWriter* FDataWriter = nullptr;
  std::unique_ptr<TBadFileCreator> FBadFileCreator;
  /// The rows window of the current item; replaced per item, it never frees the reader it wraps.
  std::unique_ptr<TPartRowDataReader> FPartRowReader;
  /// The reader the rows window wraps.
  TDataReader* FWindowedReader = nullptr;
  /// The destination of the current N-to-1 run has been prepared.
  bool FNTo1DestPrepared = false;
};
