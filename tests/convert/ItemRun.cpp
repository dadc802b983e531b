/*
 * Drives a TGridDataConverter through single items and N-to-1 runs as the session executor does,
 * copying what the converter's status holds into plain outcome structs. A single item starts a run
 * of its own. RunNTo1 starts one run, configures and runs each item through a callback, and ends
 * the run once for its report.
 */
#include "ItemRun.h"

#include "convert/dest/DestOptions.h"

#include <fstream>
#include <sstream>

namespace converttest {

ItemOutcome RunConfiguredItem(TGridDataConverter& converter) {
  ItemOutcome outcome;
  TConvertStatus& status = converter.GetStatus();
  // Collects each error text. The handler is cleared after the run because it captures the local
  // outcome.
  status.OnError = [&](TConvertStatus& sender) { outcome.errors.push_back(sender.ErrorText); };
  try {
    converter.Execute();
  } catch (const std::exception& e) {
    outcome.failed = true;
    outcome.error = e.what();
  }
  status.OnError = nullptr;
  outcome.converted = status.ConvertedRows;
  outcome.rejected = status.ErrorRows;
  outcome.inDoubt = status.InDoubtRows;
  outcome.errorText = status.ErrorText;
  outcome.message = status.Message;
  return outcome;
}

std::unique_ptr<TTableSourceOptions> ItemRunner::Source(const std::string& table) const {
  auto source = std::make_unique<TTableSourceOptions>(Sides);
  source->SetTableName(table);
  return source;
}

ItemOutcome ItemRunner::Run(TSourceOptions& source, TDestOptions& dest, bool multi) {
  // An item of its own is a whole run, as the session executor runs it.
  if (!multi) Converter.StartRun();
  Item.Config(ConvertType, source, dest, RowsSelect, Misc, multi);
  return RunConfiguredItem(Converter);
}

NTo1Outcome RunNTo1(TGridDataConverter& converter, TDestOptions& dest, std::size_t itemCount, std::size_t itemsToRun,
                    int stopInItem, int stopAtProgress, const std::function<ItemOutcome(std::size_t item)>& runItem) {
  NTo1Outcome run;
  converter.StartRun();
  int current = 0;
  int progress = 0;
  converter.GetStatus().OnProgress = [&](TConvertStatus&) {
    // Counts progress only inside the item numbered stopInItem, counted from 1.
    if (current == stopInItem && ++progress == stopAtProgress) converter.Stop();
  };
  for (std::size_t i = 0; i < itemsToRun; ++i) {
    current = static_cast<int>(i) + 1;
    dest.IsFirstItem = i == 0;
    dest.IsLastItem = i + 1 == itemCount;
    run.converted += runItem(i).converted;
    // Items after the one in which Stop was pressed are not run.
    if (converter.IsStopped()) break;
  }
  converter.GetStatus().OnProgress = nullptr;
  // The run is ended even when items were skipped or stopped.
  run.end = converter.EndRun();
  return run;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

} // namespace converttest
