#pragma once

#include "rows/RowConverter.h"

class TConvertItem;

/// The converter of this system: prepares the item through the session's convert item, opens
/// its reader and runs the record loop from the item's reader to its writer, its rejected rows
/// going to the item's rejected-rows file. In an N-to-1 run the items share one writer.
class TGridDataConverter : public TRowConverter {
public:
  /// The session's convert item; not owned.
  /// Times are read from clock (not owned), which outlives the converter.
  TGridDataConverter(TConvertItem& convertItem, TClock& clock);
  ~TGridDataConverter() override;

  /// Converts the items of another session from now on; not owned. Counters and the stop flag
  /// stay as they are.
  void SetConvertItem(TConvertItem& convertItem);

  /// A run of items begins: a Stop of the previous run is forgotten, no writer is open yet and
  /// the N-to-1 destination is prepared again.
  void StartRun();
  /// Whether an item whose source has no records is skipped without opening its destination,
  /// so that no empty output is made (off until set).
  void SetSkipEmptySources(bool skip) { FSkipEmptySources = skip; }

protected:
  void Init() override;
  bool SkipItem() override;
  bool SharesWriter() const override;
  bool IsLastSharingItem() const override;

  void SetupNeedDebugOnRecordLevel();

private:
  TConvertItem* FConvertItem;
  bool FSkipEmptySources = false;
};
