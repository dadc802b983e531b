/*
 * Ties a conversion task's six option models to one INI section. The constructor builds the sets
 * and the item map from the factory for the convert type and links the item map to both sets.
 * FModels fixes the order in which loading, saving, comparing and logging visit the models.
 * Loading runs the base step, then finds and checks the section before any model reads it. Saving
 * writes every model into a sibling copy that replaces the file only at the end. During a run
 * ConfigOne points the sets at one item and hands their current models to the shared TConvertItem,
 * while the other item calls go to the item map.
 */
#include "convert/task/ConvertSession.h"

#include "base/ClassName.h"
#include "base/log/Log.h"
#include "base/log/Logger.h"
#include "convert/dest/DestOptions.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/maps/ItemMapOptions.h"
#include "convert/options/ConvertMiscOptions.h"
#include "convert/options/ConvertRowsSelectOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/options/OptionsFactory.h"
#include "convert/source/SourceOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/task/ConvertItem.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"

#include <filesystem>

namespace fs = std::filesystem;

// Members are initialised in declaration order, so ConvertTypeOptions is moved in before the
// factory calls dereference it, and FModels is filled last from the pointers the earlier members
// already hold.
TConvertSession::TConvertSession(std::unique_ptr<TConvertTypeOptions> convertTypeOptions,
                                 const TOptionsFactory& factory)
    : ConvertTypeOptions(std::move(convertTypeOptions)),
      SourceSetOptions(factory.NewSourceSetOptions(*ConvertTypeOptions)),
      DestSetOptions(factory.NewDestSetOptions(*ConvertTypeOptions)),
      ItemMapOptions(factory.NewItemMapOptions(*ConvertTypeOptions)),
      RowsSelectOptions(std::make_unique<TConvertRowsSelectOptions>()),
      MiscOptions(std::make_unique<TConvertMiscOptions>()), ConvertItem(std::make_unique<TConvertItem>()),
      FFactory(factory), FModels{ConvertTypeOptions.get(), SourceSetOptions.get(),  DestSetOptions.get(),
                                 ItemMapOptions.get(),     RowsSelectOptions.get(), MiscOptions.get()} {
  // The item map works on both sets, so it gets them here, before any model loads.
  ItemMapOptions->SetSourceSetOptions(SourceSetOptions.get());
  ItemMapOptions->SetDestSetOptions(DestSetOptions.get());
}

TConvertSession::~TConvertSession() = default;

void TConvertSession::LoadFromFile(const std::string& fileName) {
  TTaskSession::LoadFromFile(fileName);
  // The section is detected before RequireSection, which then raises only when the detected
  // section is absent too.
  if (SectionName.empty()) SectionName = TConvertTypeOptions::DetectSection(fileName);
  RequireSection(fileName);
  // Each model loads and refreshes before the next one loads, in FModels order: type, source set,
  // destination set, item map, rows select, misc.
  for (TDataConvertModel* model : FModels) {
    model->LoadFromFile(fileName, SectionName);
    model->Refresh();
  }
  // Example: a file "task.ULS" whose section leaves the convert type empty gets TableSetToTable,
  // because the extension is compared without case; an unknown extension leaves the type empty.
  if (!ConvertTypeOptions->ConvertType.Text().empty()) return;
  if (const auto type = ConvertTypeOfSessionExt(fs::path(fileName).extension().string()))
    ConvertTypeOptions->ConvertType = *type;
}

void TConvertSession::RequireSection(const std::string& fileName) const {
  // A file that does not exist passes unchecked.
  if (!rtl::FileExists(fileName)) return;
  const rtl::IniFile ini(fs::absolute(fs::path(fileName)).string());
  // An empty SectionName never passes for an existing file; the message then names it [Load].
  if (!SectionName.empty() && ini.SectionExists(SectionName)) return;
  rtl::StringList sections;
  ini.ReadSections(sections);
  std::string found;
  // Example: sections A and B give "[A], [B]"; a file with no sections gives "none".
  for (const std::string& section : sections) found += (found.empty() ? "[" : ", [") + section + "]";
  throw rtl::EUserError("Session file \"" + fileName + "\" holds no section [" +
                        (SectionName.empty() ? std::string("Load") : SectionName) +
                        "] to load the task from; sections found: " + (found.empty() ? "none" : found) + ".");
}

bool TConvertSession::IsSame(const TTaskSession& other) const {
  const auto* session = dynamic_cast<const TConvertSession*>(&other);
  // A session of another class is a caller's error, so it raises instead of comparing unequal.
  if (!session) throw InvalidCastTo<TConvertSession>(&other);
  // Differing model counts compare unequal before any pairwise call.
  if (FModels.size() != session->FModels.size()) return false;
  for (std::size_t i = 0; i < FModels.size(); ++i)
    if (!FModels[i]->IsSame(*session->FModels[i])) return false;
  return true;
}

void TConvertSession::DoSaveToFile(const std::string& fileName) {
  if (SectionName.empty()) SectionName = "Convert";
  // The mode is read from the file as it is before anything is written. A file holding SourceDB or
  // TargetDB sections gets 0600, another existing file keeps its mode, and a new file gets 0644.
  const fs::perms mode = SessionFileMode(fileName);
  const std::string copy = fileName + ".saving";
  if (const std::string folder = rtl::ExtractFilePath(fileName); !folder.empty()) rtl::ForceDirectories(folder);
  try {
    // The copy starts as the whole current file (empty for a new one), so sections and keys no
    // model writes survive the replacement. It is created 0600 and takes the chosen mode before
    // any model writes.
    rtl::WriteFileAtomically(copy, rtl::FileExists(fileName) ? rtl::ReadFileBytes(fileName) : std::string(), 0600);
    ApplyMode(copy, mode);
    for (const TDataConvertModel* model : FModels) model->SaveToFile(copy, SectionName);
    // The rename is the only step that touches fileName, so an error before it leaves the original
    // file unchanged.
    fs::rename(copy, fileName);
  } catch (...) {
    // The error_code overload keeps a failing remove from replacing the exception being rethrown.
    std::error_code ignored;
    fs::remove(copy, ignored);
    // The destination learns the file's name on failure as well, before the original error is
    // rethrown.
    DestSetOptions->DestOptions->SetSessionFileName(fileName);
    throw;
  }
  // A destination that remembers its session file learns the file's own name, not the copy's.
  DestSetOptions->DestOptions->SetSessionFileName(fileName);
}

bool TConvertSession::IsBlank() const {
  // Example: a session with items but no file name and an empty destination caption counts as
  // blank. Once it has a file name it never does.
  return FileName.empty() && (DestSetOptions->GetCaption().empty() || GetItemCount() == 0);
}

std::unique_ptr<TTaskSession> TConvertSession::NewSameTypeSession() const {
  // The cloned convert type gives the new session its own models from the same factory. The
  // file-kind settings, MRU store and SkipEmptySources are copied, but no model content and no
  // FileName.
  auto session = std::make_unique<TConvertSession>(ConvertTypeOptions->Clone(), FFactory);
  session->Filter = Filter;
  session->DefaultExt = DefaultExt;
  session->SectionName = SectionName;
  session->MRUStore = MRUStore;
  session->SkipEmptySources = SkipEmptySources;
  return session;
}

std::string TConvertSession::GetDescription() const {
  return "From : " + SourceSetOptions->GetCaption() + "\r\nTo : " + DestSetOptions->GetCaption();
}

int TConvertSession::GetItemCount() const { return ItemMapOptions->GetItemCount(); }

// The item map points the sets at the item first, so the descriptions logged and the models handed
// to ConvertItem are that item's. multi is true only when the run has more than one item.
void TConvertSession::ConfigOne(int index) {
  ItemMapOptions->ConfigOne(index);
  LogModelDescriptions();
  // These are the sets' current models; ConvertItem keeps references to them but does not own
  // them.
  ConvertItem->Config(*ConvertTypeOptions, *SourceSetOptions->SourceOptions, *DestSetOptions->DestOptions,
                      *RowsSelectOptions, *MiscOptions, GetItemCount() > 1);
}

bool TConvertSession::NeedConvertCurrentItem() const { return ConvertItem->NeedConvertData(); }

void TConvertSession::AfterConvertOne(int index) { ItemMapOptions->AfterConvertOne(index); }

void TConvertSession::EndItems() { ItemMapOptions->EndItems(); }

std::string TConvertSession::GetSourceItemName() const { return SourceSetOptions->SourceOptions->GetItemName(); }

std::string TConvertSession::GetDestItemName() const { return DestSetOptions->DestOptions->GetItemName(); }

void TConvertSession::LogModelDescriptions() const {
  TLogger& log = TLog::GetDefaultLogger();
  for (const TDataConvertModel* model : FModels) log.Debug(model->GetDescription());
}
