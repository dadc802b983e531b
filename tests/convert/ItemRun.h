#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/log/Clock.h"
#include "convert/options/ConvertMiscOptions.h"
#include "convert/options/ConvertRowsSelectOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/run/GridDataConverter.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertItem.h"
#include "db/DBSides.h"

#include <cstddef>
#include <functional>
#include <memory>

class TDestOptions;
class TSourceOptions;

namespace converttest {

/// What one item's run left behind.
struct ItemOutcome {
  bool failed = false;
  std::string error;
  std::int64_t converted = 0;
  std::int64_t rejected = 0;
  std::int64_t inDoubt = 0;
  std::string errorText;
  std::string message;
  /// ErrorText at every OnError of the item.
  std::vector<std::string> errors;
};

/// Runs the item the converter's convert item was configured with, as the session executor
/// does, and keeps its failure and its status.
ItemOutcome RunConfiguredItem(TGridDataConverter& converter);

/// The run options, the convert item and the converter of a task, as a session holds them, running
/// items from table sources of the published source side.
class ItemRunner {
public:
  /// The items read from (and write to) the given sides.
  explicit ItemRunner(const TDBSides& sides) : Sides(sides) {}

  TDBSides Sides;
  TConvertTypeOptions ConvertType{"TableToTable"};
  TConvertRowsSelectOptions RowsSelect;
  TConvertMiscOptions Misc;
  TConvertItem Item;
  TGridDataConverter Converter{Item, SystemClock()};

  std::unique_ptr<TTableSourceOptions> Source(const std::string& table) const;
  /// Configures the item with source and dest and runs it.
  ItemOutcome Run(TSourceOptions& source, TDestOptions& dest, bool multi = false);
};

/// What a run of several items into one destination left behind.
struct NTo1Outcome {
  /// The rows the items counted as converted.
  std::int64_t converted = 0;
  TGridDataConverter::TRunEndReport end;
};

/// Runs the first itemsToRun of itemCount items as one N-to-1 run, as the session executor
/// does: the destination's item flags set per item, runItem(i) configuring and running item i,
/// and the run stopped after an item during which Stop was pressed. With stopInItem (1-based)
/// Stop is pressed at the stopAtProgress-th progress event of that item.
NTo1Outcome RunNTo1(TGridDataConverter& converter, TDestOptions& dest, std::size_t itemCount, std::size_t itemsToRun,
                    int stopInItem, int stopAtProgress, const std::function<ItemOutcome(std::size_t item)>& runItem);

/// The bytes of a file; empty when it does not exist.
std::string ReadFile(const std::string& path);

} // namespace converttest
