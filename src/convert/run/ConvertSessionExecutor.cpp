/*
 * Runs a conversion session item by item with one grid data converter and reports to an outputer
 * and an optional batch outputer. SetSession hands the session's item to the converter. Execute
 * dumps a template copy, starts the outputers and calls Convert, which sets up per-item source
 * guards, converts each item through ConvertItem and sorts its name into the succeeded or failed
 * list. EndRun closes the converter's run once and takes back rows the final commit lost. Stop
 * sets a flag and tells the converter; the loop checks the flag between items.
 */
#include "convert/run/ConvertSessionExecutor.h"

#include "base/ClassName.h"
#include "base/ProcessMessages.h"
#include "base/log/ExceptionStat.h"
#include "base/log/Log.h"
#include "base/log/LogUtils.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/options/ConvertMiscOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/options/OptionsFactory.h"
#include "convert/run/BatchOutputer.h"
#include "convert/run/ConvertOutputer.h"
#include "convert/run/GridDataConverter.h"
#include "convert/run/RunNetworkWatch.h"
#include "convert/source/SourceOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/task/ConvertSession.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"
#include "db/sql/ReadOnlyQueryCheck.h"
#include "db/sql/ReadSnapshot.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"

#include <cstdio>
#include <utility>

namespace {

TLogger& Global() { return TLog::GetDefaultLogger(); }

/// The source side, where the target writes through another connection; none else.
const TDBObjectFactory* SourceApart(const TDBSides& sides) {
  const TDBObjectFactory* source = sides.Source;
  const TDBObjectFactory* target = sides.Target;
  // Null when there is no source, or when the target uses the very same connection object,
  // compared by address; a missing target leaves the source apart.
  return !source || (target && &target->GetConnection() == &source->GetConnection()) ? nullptr : source;
}

/// The source connection kept from writing for a run; none when the target writes through the
/// same connection.
std::unique_ptr<TReadOnlySpan> ReadOnlySource(const TDBSides& sides) {
  const TDBObjectFactory* source = SourceApart(sides);
  return source ? std::make_unique<TReadOnlySpan>(source->GetConnection()) : nullptr;
}

/// The source's dictionary, whose readings an item may share: nothing the run does changes the
/// source's tables. None when the target writes through the same connection.
TDBDictionary* SourceDictionary(const TDBSides& sides) {
  const TDBObjectFactory* source = SourceApart(sides);
  return source ? &source->GetDictionary() : nullptr;
}

/// The source connection, where only reading goes through it and the target is of another kind;
/// none else. A target of the same kind may be the same file, whose writes a read transaction
/// held for a whole item would keep from committing.
dac::Connection* SnapshotSource(const TDBSides& sides) {
  const TDBObjectFactory* source = SourceApart(sides);
  if (!source || !sides.Target) return nullptr;
  dac::Connection& connection = source->GetConnection();
  return connection.ProviderName() == sides.Target->GetConnection().ProviderName() ? nullptr : &connection;
}

} // namespace

TConvertSessionExecutor::TConvertSessionExecutor(TClock& clock) : FClock(clock) {}

TConvertSessionExecutor::~TConvertSessionExecutor() = default;

void TConvertSessionExecutor::SetSession(TTaskSession* session) {
  // A null session is allowed and clears the executor's session; a session of any other type
  // throws before anything is changed.
  auto* convertSession = dynamic_cast<TConvertSession*>(session);
  if (session && !convertSession) throw InvalidCastTo<TConvertSession>(session);
  TSessionExecutor::SetSession(session);
  FConvertSession = convertSession;
  if (!convertSession) return;
  // One converter serves every session the executor runs.
  if (FConverter)
    FConverter->SetConvertItem(*convertSession->ConvertItem);
  else
    FConverter = std::make_unique<TGridDataConverter>(*convertSession->ConvertItem, FClock);
  // Set after either branch, so a reused converter takes each new session's setting.
  FConverter->SetSkipEmptySources(convertSession->SkipEmptySources);
}

bool TConvertSessionExecutor::Execute() {
  bool result = false;
  DumpTemplateSession();
  try {
    // A missing session throws into the catch below, so Execute logs it and returns false rather
    // than raising.
    if (!FConvertSession) throw rtl::EInternalError("No session to run");
    FItemCount = FConvertSession->GetItemCount();
    StartBatchOutputer();
    SetupOutputer();
    Convert();
    result = true;
  } catch (const std::exception& error) {
    // The writer a failed run still holds open is ended before the failure is told.
    try {
      // EndRun is guarded by FRunEnded, so it does nothing when Convert already ended the run; its
      // own failure is logged and does not hide the first error.
      EndRun();
    } catch (const std::exception& endError) {
      Global().Error(std::string("In TConvertSessionExecutor.Execute, ") + endError.what());
    }
    try {
      // FOutputer can be null here, and each step has its own try so one failing report does not
      // stop the others.
      if (FOutputer) FOutputer->WriteLine(error.what());
    } catch (const std::exception& writeError) {
      Global().Error(std::string("In TConvertSessionExecutor.Execute, ") + writeError.what());
    }
    Global().Error(std::string("In TConvertSessionExecutor.Execute, ") + error.what());
  }
  TExceptionStat::ReportIfErrors("Convert Has Exception.");
  return result;
}

void TConvertSessionExecutor::Stop() { StopBecause("Stopped"); }

void TConvertSessionExecutor::StopBecause(const std::string& line) {
  // The current item's converter is told to stop, and Convert's loop sees FStopped before the next
  // item starts.
  FStopped = true;
  if (FConverter) FConverter->Stop();
  if (FOutputer) FOutputer->WriteLine(line);
}

void TConvertSessionExecutor::DumpTemplateSession() {
  if (!FWindowed || !FConvertSession) return;
  // Only windowed runs write recent.<DefaultExt> in the config folder; each step's failure is
  // logged at debug level and never stops the run.
  const std::string fileName = GetAppConfigFolder() + "recent." + FConvertSession->DefaultExt;
  try {
    rtl::ForceDirectories(rtl::ExtractFilePath(fileName));
    // An empty file is written first, so a folder or write problem is found before saving; the
    // second try then saves the session and logs its bytes.
    rtl::WriteFileAtomically(fileName, "");
  } catch (const std::exception& error) {
    Global().Debug("Cannot create template session file \"" + fileName + "\": " + error.what());
    return;
  }
  try {
    FConvertSession->DoSaveToFile(fileName);
    Global().Debug(rtl::ReadFileBytes(fileName));
  } catch (const std::exception& error) {
    Global().Debug(std::string("Cannot dump session file: ") + error.what());
  }
}

void TConvertSessionExecutor::StartBatchOutputer() {
  if (!FBatchOutputer) return;
  FBatchOutputer->Start();
  FBatchOutputer->SetItemCount(FItemCount);
}

void TConvertSessionExecutor::SetupOutputer() {
  // The outputer must be a TConvertOutputer; a null one fails the cast too and throws.
  FConvertOutputer = dynamic_cast<TConvertOutputer*>(FOutputer);
  if (!FConvertOutputer) throw InvalidCastTo<TConvertOutputer>(FOutputer);
  if (FWindowed) FConvertOutputer->SetLogFile(FConvertSession->MiscOptions->LogFile);
  FConvertOutputer->Reset();
  FConvertOutputer->WriteLine("Converting...");
  // The status is set before Bind, since Bind throws without one.
  FConvertOutputer->SetStatus(&FConverter->GetStatus());
  FConvertOutputer->Bind();
}

void TConvertSessionExecutor::Output(const std::string& text) {
  FOutputer->WriteLine(text);
  Global().Debug(text);
}

void TConvertSessionExecutor::Convert() {
  const std::string noun = GetItemNoun(FConvertSession->ConvertTypeOptions->SourceType);
  FTotalRecords = 0;
  FInDoubtRows = 0;
  FNotReadRows = 0;
  FFailed.clear();
  FSucceeded.clear();
  int attempted = 0;
  FStopped = false;
  // Reading never changes the source, whatever a query says; the run alone is kept from writing.
  const TDBSides& sides = FConvertSession->Factory().DBSides();
  // The read-only span and the network watch last until Convert returns, covering every item and
  // EndRun; the watch is given a callable that reads FStopped.
  const std::unique_ptr<TReadOnlySpan> readOnlySource = ReadOnlySource(sides);
  const TRunNetworkWatch watch(sides, [this] { return FStopped; });
  FConverter->StartRun();
  // From here on EndRun has a run to end, whether Convert reaches its own call or Execute's catch
  // makes it.
  FRunEnded = false;
  Output("Start Convert");
  for (int i = 0; i < FItemCount; ++i) {
    // Between items the window answers too, so that Stop keeps the next item from starting.
    ProcessMessagesEverySecond(FClock);
    // A stop between items leaves attempted at the count of items actually started, which
    // OutputTotals reports.
    if (FStopped) break;
    ++attempted;
    TItemRun item;
    // The item describes its source table for the table it creates and again for the copy: both
    // take one reading.
    const TKeptMetaDataScope keptSource(SourceDictionary(sides));
    // Its metadata and its rows come from one state of the source, whose lock is taken once.
    const TReadSnapshot sourceSnapshot(SnapshotSource(sides));
    // Both scopes above end with this iteration, after the item's status has been read, so each
    // item gets its own reading and snapshot.
    const bool converted = ConvertItem(i, item);
    // Rows count toward the total even for a failed item, since item.Rows keeps what was written
    // before the failure.
    FTotalRecords += item.Rows;
    if (!converted) {
      FFailed.push_back(item.Name);
      continue;
    }
    const TConvertStatus& status = FConverter->GetStatus();
    // An item counts as partly done when its converter stopped or left rejected, unmatched or
    // in-doubt rows; an item whose converter never ran counts as a success.
    const bool partly = item.ConverterRan && (FConverter->IsStopped() || status.ErrorRows > 0 ||
                                              status.UnmatchedRows > 0 || status.InDoubtRows > 0);
    if (item.ConverterRan) FInDoubtRows += status.InDoubtRows;
    if (item.ConverterRan) CountNotReadRows();
    (partly ? FFailed : FSucceeded).push_back(item.Name);
    ReportItemResult(partly ? TItemResult::Partly : TItemResult::Success, item.Rows);
  }
  // Cleared before EndRun, which runs while the network watch still reads FStopped.
  FStopped = false;
  EndRun();
  Output("Total Convert Records: " + std::to_string(FTotalRecords));
  if (FInDoubtRows > 0) Output("Total Rows In Doubt: " + std::to_string(FInDoubtRows));
  if (FNotReadRows > 0) Output("Total Rows Not Read: " + std::to_string(FNotReadRows));
  Output("End Convert");
  if (FItemCount > 1) OutputTotals(attempted, noun);
  if (FBatchOutputer) FBatchOutputer->Finish(FTotalRecords);
}

bool TConvertSessionExecutor::ConvertItem(int index, TItemRun& item) {
  try {
    // ConfigOne and the caption lookup share one try: any failure there makes a failed item with
    // no rows, and notices the configuration queued are still written.
    FConvertSession->ConfigOne(index);
    WriteItemNotices();
    item.Name = FConvertSession->SourceSetOptions->SourceOptions->GetCaption();
    ProcessMessagesEverySecond(FClock);
  } catch (const std::exception& error) {
    WriteItemNotices();
    HandleConvertException(error, "ConvertSession.ConfigOne(" + std::to_string(index) + ")", item);
    // A failure before the caption was read names the item by its index, for example "Item on
    // index: 3".
    if (item.Name.empty()) item.Name = "Item on index: " + std::to_string(index);
    return false;
  }
  // An item the session says needs no conversion skips the converter and still gets
  // AfterConvertOne.
  if (FConvertSession->NeedConvertCurrentItem()) {
    item.ConverterRan = true;
    try {
      FConverter->Execute();
      item.Rows = FConverter->GetStatus().ConvertedRows;
    } catch (const std::exception& error) {
      // The rows written before the exception are kept, so the totals and failure lines count
      // them.
      item.Rows = FConverter->GetStatus().ConvertedRows;
      // The converter's current step, when it has one, is logged in place of the exception text,
      // together with the record index reached.
      const std::string reason = FConverter->GetStep().empty() ? error.what() : FConverter->GetStep();
      char line[64];
      std::snprintf(line, sizeof line, " , DataIndex: %lld. ", static_cast<long long>(FConverter->GetRecordCount()));
      Global().Debug("MaybeExceptReason: " + reason + line);
      HandleConvertException(error, "GridDataConverter.Execute", item);
      return false;
    }
  }
  try {
    // A failure after conversion is only logged at debug level, and the item still counts as
    // converted.
    FConvertSession->AfterConvertOne(index);
  } catch (const std::exception& error) {
    Global().Debug("ConvertSession.AfterConvertOne(" + std::to_string(index) + "): " + error.what());
  }
  return true;
}

void TConvertSessionExecutor::WriteItemNotices() {
  // std::exchange empties the list as it is read, so each notice is written once.
  for (const std::string& line : std::exchange(FConvertSession->DestSetOptions->ItemNotices, {}))
    FOutputer->WriteLine(line);
}

void TConvertSessionExecutor::HandleConvertException(const std::exception& error, const std::string& where,
                                                     const TItemRun& item) {
  FOutputer->WriteLine("Convert Failed");
  FOutputer->WriteLine("ConvertSessionExecutor.Convert " + where + " Exception");
  FOutputer->WriteLine(error.what());
  if (dynamic_cast<const rtl::EFileInUse*>(&error))
    FOutputer->WriteLine("Please close data file if it is opened in other application.");
  for (const std::string& line : FailureCountLines(error, item)) FOutputer->WriteLine(line);
  // The failed result is reported here, and Convert skips ReportItemResult on the false return, so
  // the item is reported once.
  ReportItemResult(TItemResult::Failed, item.Rows);
  Global().Error("In " + where + ", " + error.what());
}

std::vector<std::string> TConvertSessionExecutor::FailureCountLines(const std::exception& error, const TItemRun& item) {
  std::vector<std::string> lines;
  if (item.Rows > 0) lines.push_back(std::to_string(item.Rows) + " records written before the failure.");
  // Before the converter ran, its status still holds the item before.
  if (!item.ConverterRan) return lines;
  const TConvertStatus& status = FConverter->GetStatus();
  const bool lost = dynamic_cast<const rtl::EConnectionLost*>(&error) != nullptr;
  // In-doubt rows are added to the run's count here, because Convert skips its own counting for a
  // failed item.
  FInDoubtRows += status.InDoubtRows;
  if (status.InDoubtRows > 0)
    lines.push_back(std::to_string(status.InDoubtRows) + " rows in doubt" +
                    (lost ? ": the connection was lost while they were committed" : "") +
                    "; check them before loading them again.");
  if (!lost) return lines;
  const std::int64_t taken = FConverter->GetRecordCount();
  // Rows not read are told only for a lost connection with a known total: a total of 1000 with 600
  // taken gives "400 rows not read."
  if (!status.IsEstimated && status.TotalRows > taken) {
    const std::int64_t notRead = status.TotalRows - taken;
    FNotReadRows += notRead;
    lines.push_back(std::to_string(notRead) + " rows not read.");
  }
  return lines;
}

void TConvertSessionExecutor::CountNotReadRows() {
  const std::int64_t notRead = FConverter->GetNotReadRows();
  // Nothing is written when every row was read.
  if (notRead == 0) return;
  FNotReadRows += notRead;
  FOutputer->WriteLine(std::to_string(notRead) + " rows not read.");
}

void TConvertSessionExecutor::ReportItemResult(TItemResult result, std::int64_t rows) {
  if (!FBatchOutputer) return;
  FBatchOutputer->BeginItem(FConvertSession->GetSourceItemName());
  FBatchOutputer->EndItem(result);
  // A failed item with no rows gets no record count; every other result does, even with zero rows.
  if (result != TItemResult::Failed || rows > 0) FBatchOutputer->SetItemRecords(rows);
  FBatchOutputer->SetItemDest(FConvertSession->GetDestItemName());
}

void TConvertSessionExecutor::EndRun() {
  // Runs at most once per run, since Convert and Execute's catch both call it; without a converter
  // there is nothing to end.
  if (FRunEnded || !FConverter) return;
  FRunEnded = true;
  // What was made ahead for an item that did not come is undone beside the main connection.
  if (FConvertSession) FConvertSession->EndItems();
  const TGridDataConverter::TRunEndReport report = FConverter->EndRun();
  if (report.ErrorText.empty()) return;
  // The rows the final commit lost were counted as written by the items that wrote them.
  FTotalRecords -= report.FailedRows + report.InDoubtRows;
  FInDoubtRows += report.InDoubtRows;
  FOutputer->WriteLine(report.ErrorText);
}

void TConvertSessionExecutor::OutputTotals(int attempted, const std::string& noun) {
  const int failed = static_cast<int>(FFailed.size());
  Output("Total " + std::to_string(FItemCount) + " " + noun);
  Output("Converted " + std::to_string(attempted) + " " + noun);
  // Failed also holds partly converted items, so 5 attempted with 2 failed and 1 partly gives 2
  // succeeded.
  Output("Succeeded " + std::to_string(attempted - failed) + " " + noun);
  Output("Failed (partly) " + std::to_string(failed) + " " + noun);
  if (failed == 0) return;
  Output("Failed (partly) " + noun + ":");
  for (const std::string& name : FFailed) Output(name);
}
