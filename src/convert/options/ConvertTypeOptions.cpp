/*
 * Holds a task's convert type together with its source and destination item types, and tells from
 * them whether the task is one-to-one, many-to-one or many-to-many. Loading accepts a convert type
 * that is either one of the four known ones or exactly the two item types joined by "To"; any
 * other non-empty text is refused. Static helpers find which known section a session file uses,
 * read a session file's type options, and read the destination type of the older "Unload" layout.
 * Free functions classify item type names by whether they contain "Set".
 */
#include "convert/options/ConvertTypeOptions.h"

#include "base/text/StringUtils.h"
#include "convert/options/SessionValues.h"
#include "platform/rtl/Convert.h"

#include <array>

namespace {

constexpr std::string_view kTypeJoint = "To";
constexpr std::string_view kSetMarker = "Set";
constexpr std::string_view kLegacySection = "Unload";
constexpr std::string_view kLegacySelectFile = "SelectFile";
constexpr std::string_view kLegacyCsv = "CSV";
constexpr std::string_view kTextFileType = "Txt";
/// Section names in the order in which they decide, when a file holds several.
constexpr std::array<std::string_view, 5> kSessionSections = {"Load", "Unload", "Import", "Export", "Convert"};

} // namespace

// A convert type such as "QueryToTable" gives the item types "Query" and "Table".
TConvertTypeOptions::TConvertTypeOptions(TConvertTypeChoice convertType)
    : ConvertType(std::move(convertType)), SourceType(TextBefore(ConvertType.Text(), kTypeJoint)),
      DestType(TextAfter(ConvertType.Text(), kTypeJoint)) {}

void TConvertTypeOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  rtl::IniFile ini = OpenSessionFile(fileName);
  ini.WriteString(section, "ConvertType", ConvertType.Text());
  ini.WriteString(section, "SourceType", SourceType);
  ini.WriteString(section, "DestType", DestType);
  ini.WriteString(section, "SourceStoreType", SourceStoreType);
}

void TConvertTypeOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini = OpenSessionFile(fileName);
  const TSessionValues values(ini, section);
  // The session factory refuses an item type it does not know, naming it.
  SourceType = values.ReadString("SourceType", "");
  DestType = values.ReadString("DestType", "");
  ConvertType = values.ReadString("ConvertType", "");
  const std::string& text = ConvertType.Text();
  // Also valid when the text is exactly SourceType + "To" + DestType, e.g. "FooToBar" with source
  // "Foo" and destination "Bar"; an empty SourceType never counts as a join.
  const bool joinsTheTypes = !SourceType.empty() && text == SourceType + std::string(kTypeJoint) + DestType;
  // Refused only when the text is non-empty, is not that join, and names none of the four known
  // types; an empty ConvertType passes.
  if (!text.empty() && !joinsTheTypes && !ConvertType.Value())
    values.Refuse("ConvertType", text, "one of the four convert types or the source and destination types joined");
  SourceStoreType = values.ReadString("SourceStoreType", "");
}

bool TConvertTypeOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TConvertTypeOptions>(other);
  return ConvertType == options.ConvertType && SourceType == options.SourceType && DestType == options.DestType &&
         SourceStoreType == options.SourceStoreType;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::Clone() const {
  auto copy = std::make_unique<TConvertTypeOptions>(ConvertType);
  // Only non-empty types overwrite those the constructor derived from ConvertType, so a copy of a
  // model read without item types still gets them from the convert type's text.
  if (!SourceType.empty()) copy->SourceType = SourceType;
  if (!DestType.empty()) copy->DestType = DestType;
  copy->SourceStoreType = SourceStoreType;
  return copy;
}

// A side counts as a set when its type contains "Set", e.g. "TableSet" is a set and "Table" is
// not.
bool TConvertTypeOptions::Is1To1() const { return !IsSetType(SourceType) && !IsSetType(DestType); }

bool TConvertTypeOptions::IsNTo1() const { return IsSetType(SourceType) && !IsSetType(DestType); }

bool TConvertTypeOptions::IsNToN() const { return IsSetType(SourceType) && IsSetType(DestType); }

std::string TConvertTypeOptions::AsString() const {
  return "ConvertType: " + ConvertType.Text() + ", SourceType: " + SourceType + ", DestType: " + DestType +
         ", SourceStoreType: " + SourceStoreType;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::LoadFromSessionFile(const std::string& fileName) {
  const std::string section = DetectSection(fileName);
  if (section.empty()) return nullptr;
  auto options = std::make_unique<TConvertTypeOptions>();
  options->LoadFromFile(fileName, section);
  // A detected section that lacks either item type is treated as no session at all.
  if (options->SourceType.empty() || options->DestType.empty()) return nullptr;
  return options;
}

std::string TConvertTypeOptions::DetectSection(const std::string& fileName) {
  rtl::StringList sections;
  OpenSessionFile(fileName).ReadSections(sections);
  // The array order decides, so a file holding both "Convert" and "Load" gives "Load".
  for (const std::string_view section : kSessionSections)
    if (sections.IndexOf(section) >= 0) return std::string(section);
  return {};
}

std::string TConvertTypeOptions::GetLegacyDestType(const std::string& fileName) {
  const rtl::IniFile ini = OpenSessionFile(fileName);
  std::string type = ini.ReadString(kLegacySection, "DestType", "");
  // Falls back to FileType when DestType is empty or is "SelectFile"; only then does the result go
  // through the CSV check.
  if (type.empty() || type == kLegacySelectFile) type = ini.ReadString(kLegacySection, "FileType", "");
  return rtl::UpperCase(type) == kLegacyCsv ? std::string(kTextFileType) : type;
}

bool IsSetType(std::string_view type) { return ContainsString(type, kSetMarker); }

std::string StripSetSuffix(std::string_view type) {
  // e.g. "TableSet" gives "Table"; a type without "Set" comes back unchanged.
  return IsSetType(type) ? TextBefore(type, kSetMarker) : std::string(type);
}

std::string GetItemNoun(std::string_view type) {
  if (type == "TableSet") return "tables";
  if (type == "MongoCollectionSet") return "collections";
  // Every type not listed above counts as files, including types that are not sets, so
  // IsFileSetType("Table") is true.
  return "files";
}

bool IsFileSetType(std::string_view type) { return GetItemNoun(type) == "files"; }
