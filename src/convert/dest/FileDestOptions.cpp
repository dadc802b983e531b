/*
 * Ties a file destination to the helper of its file kind, which owns the table structure and the
 * file writer. This class fills both from the destination file options and the per-field lists.
 * Saving and loading chain the file options, the helper and a packed "Fields" key, in that order.
 * PrepareDataWriter must run before rows are written. FreeWriters clears DataWriter before the
 * helper frees the writer it points at.
 */
#include "convert/dest/FileDestOptions.h"

#include "base/text/ListText.h"
#include "convert/files/DestFileHelper.h"
#include "convert/files/FileWriter.h"
#include "formats/TableStruct.h"
#include "platform/rtl/Files.h"

namespace {

constexpr char kFieldSeparator = '|';
constexpr char kPartSeparator = ';';
constexpr int kFieldParts = 4;

// Fails at construction rather than on first use, since every later member call dereferences the
// helper.
std::unique_ptr<TDestFileHelper> RequireHelper(const std::string& destType, std::unique_ptr<TDestFileHelper> helper) {
  if (!helper) throw rtl::EInternalError("No file helper for the destination type \"" + destType + "\"");
  return helper;
}

} // namespace

TFileDestOptions::TFileDestOptions(const std::string& destType, std::unique_ptr<TDestFileHelper> helper)
    : FDestFileHelper(RequireHelper(destType, std::move(helper))) {
  // Built after FDestFileHelper is set, because the matcher takes the helper's table structure.
  DateFormatMatcher = std::make_unique<TFileDateFormatMatcher>(FDestFileHelper->TableStruct());
}

TFileDestOptions::~TFileDestOptions() = default;

void TFileDestOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  DestFileOptions.SaveToFile(fileName, section);
  FDestFileHelper->SaveToFile(fileName, section);
  rtl::StringList fields;
  for (int i = 0; i < GetDestFieldCount(); ++i) {
    rtl::StringList parts;
    parts.Add(GetDestFieldName(i));
    // The second part is always written empty, and LoadFromFile reads only parts 0, 2 and 3. A
    // field "id" with date format "yyyy-mm-dd" and no NULLIF becomes "id;;yyyy-mm-dd;".
    parts.Add("");
    parts.Add(GetDateFormat(i));
    parts.Add(GetNullIf(i));
    fields.Add(JoinListText(parts, kPartSeparator));
  }
  rtl::IniFile ini = OpenSessionFile(fileName);
  // With no fields an empty value is written, which LoadFromFile takes as nothing to add.
  ini.WriteString(section, "Fields", fields.Count() == 0 ? std::string() : JoinListText(fields, kFieldSeparator));
}

void TFileDestOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  DestFileOptions.LoadFromFile(fileName, section);
  // The helper gets the file name from the freshly loaded file options before it reads its own
  // keys.
  FDestFileHelper->FileName = DestFileOptions.DestFile;
  FDestFileHelper->LoadFromFile(fileName, section);
  const rtl::IniFile ini = OpenSessionFile(fileName);
  const std::string fields = ini.ReadString(section, "Fields", "");
  if (fields.empty()) return;
  for (const std::string& entry : SplitListText(fields, kFieldSeparator)) {
    const rtl::StringList parts = SplitListText(entry, kPartSeparator);
    if (parts.Count() < kFieldParts) throw rtl::EUserError("TFileDestOptions.LoadFromFile, Parse Fields Error.");
    // Parts beyond the fourth are ignored.
    AddDestItemRaw(TDestItemInfo{parts[0], parts[2], parts[3], false});
  }
}

bool TFileDestOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TFileDestOptions>(other);
  return DestFileOptions.IsSame(options.DestFileOptions) && FDestFileHelper->IsSame(*options.FDestFileHelper) &&
         TDestOptions::IsSame(other);
}

void TFileDestOptions::PrepareDataWriter(TClock& clock) {
  TDestFileHelper& helper = *FDestFileHelper;
  helper.FileName = DestFileOptions.DestFile;
  TFileWriter& writer = helper.CreateFileWriter();
  writer.SetFileName(DestFileOptions.DestFile, clock);
  writer.SetEncoding(DestFileOptions.Encoding);
  TTableStruct& tableStruct = helper.TableStruct();
  tableStruct.SetFieldNames(DestFieldNames);
  tableStruct.DateFormats = DateFormats;
  tableStruct.NullIfs = NullIfs;
  tableStruct.FloatFields = FlaggedFields;
  helper.SetNToNItem(IsNToNItem);
  DataWriter = &writer;
}

void TFileDestOptions::FreeWriters() {
  // Cleared first, so DataWriter never points at the writer the helper is about to free.
  DataWriter = nullptr;
  FDestFileHelper->FreeFileWriter();
}

bool TFileDestOptions::NeedRefreshAfterNTo1First() const { return FDestFileHelper->NeedRefreshAfterNTo1First(); }

void TFileDestOptions::RefreshAfterNTo1First(const rtl::StringList& columnNames) {
  // After the first N-to-1 pass, the given column names replace the destination fields and the
  // helper structure's field names.
  DestFieldNames = columnNames;
  FDestFileHelper->TableStruct().SetFieldNames(columnNames);
  FDestFileHelper->SetNToNItem(IsNToNItem);
}

std::string TFileDestOptions::GetCaption() const {
  return "File: " + DestFileOptions.DestFile + " " + FDestFileHelper->GetDescription();
}

std::string TFileDestOptions::GetItemName() const { return rtl::ExtractFileName(DestFileOptions.DestFile); }
