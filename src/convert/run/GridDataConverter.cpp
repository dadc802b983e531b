#include "convert/run/GridDataConverter.h"

#include "base/ProcessMessages.h"
#include "base/log/Log.h"
#include "convert/dest/DestOptions.h"
#include "convert/files/BadFileCreator.h"
#include "convert/task/ConvertItem.h"
#include "rows/DataReader.h"
#include "rows/DataWriter.h"

#include <string_view>

namespace {

void LogDebug(std::string_view text) { TLog::GetDefaultLogger().Debug(text); }

/// Preparing an item can take long (opening a query, counting rows): each step lets the window
/// answer, so that Stop ends the item before its first record.
void LogInitStep(std::string_view step, TClock& clock) {
  LogDebug("TGridDataConverter.Init " + std::string(step));
  ProcessMessagesEverySecond(clock);
}

} // namespace

TGridDataConverter::TGridDataConverter(TConvertItem& convertItem, TClock& clock)
    : TRowConverter(clock), FConvertItem(&convertItem) {}

void TGridDataConverter::SetConvertItem(TConvertItem& convertItem) { FConvertItem = &convertItem; }

TGridDataConverter::~TGridDataConverter() = default;

void TGridDataConverter::StartRun() {
  TRowConverter::StartRun();
  FConvertItem->StartRun();
}

void TGridDataConverter::Init() {
  BeginItem();
  FDataReader = nullptr;
  FDataWriter = nullptr;
  FRejectedRows = nullptr;
  LogInitStep("ConvertItem.Prepare", FClock);
  FConvertItem->Prepare(FClock);
  LogInitStep("DataReader", FClock);
  FDataReader = FConvertItem->DataReader();
  LogInitStep("DataWriter", FClock);
  FDataWriter = FConvertItem->DataWriter();
  LogInitStep("BadFileCreator", FClock);
  TBadFileCreator& badFileCreator = FConvertItem->BadFileCreator();
  FMaxErrorCount = FConvertItem->GetErrorsToAllow();
  FStatus->SourceDesc = FDataReader->GetDescription();
  FStatus->DestDesc = FDataWriter->GetDescription();
  SetupNeedDebugOnRecordLevel();
  LogInitStep("DataReader.Open", FClock);
  FDataReader->Open();
  LogInitStep("ConvertItem.DoAfterDataReaderOpen", FClock);
  FConvertItem->DoAfterDataReaderOpen();
  // Only a file set up for this item's reader is finished by this item: the creator still
  // names the previous item's file until then.
  FRejectedRows = &badFileCreator;
  LogInitStep("BadFileCreator.StartCreate", FClock);
  badFileCreator.StartCreate();
  FColumnCount = FDataReader->GetColumnCount();
}

void TGridDataConverter::SetupNeedDebugOnRecordLevel() {
  LogDebug("TGridDataConverter.SetupNeedDebugOnRecordLevel: -1");
}

bool TGridDataConverter::SkipItem() {
  if (!FSkipEmptySources || FDataReader->GetRecordCount() != 0) return false;
  SkipItemEndingWriter();
  return true;
}

bool TGridDataConverter::SharesWriter() const {
  const TDestOptions* dest = FConvertItem->DestOptions();
  return dest && dest->IsNTo1Item;
}

bool TGridDataConverter::IsLastSharingItem() const { return FConvertItem->DestOptions()->IsLastItem; }
