/*
 * Base for every source kind. It owns the table structure and the data reader, and keeps the
 * column list that Refresh reads (ColumnNames, plus up to ten sample rows). It holds the user's
 * selection twice, as indexes in Columns and as names in SelectedColumnNames. PrepareConvert ties
 * these together before a copy: it refreshes unless that was already done for this item, makes the
 * indexes agree with the names, falls back to every column, then fills the table structure and
 * configures the reader. GetDataReader hands out the plain reader or a column adapter over it.
 */
#include "convert/source/SourceOptions.h"

#include "base/log/Log.h"
#include "base/text/ListText.h"
#include "convert/options/SessionValues.h"
#include "formats/TableStruct.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exception.h"
#include "rows/DataReader.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>

namespace {

constexpr char kListSeparator = '|';
constexpr int kSampleRowCount = 10;
/// A sample keeps at most this many characters of a value: plenty for the preview and for the
/// date and number tests that read samples, while a large object is not held whole for a run.
constexpr std::size_t kSampleValueChars = 16384;
// -1 is the index given to a name that is not found among the columns, and RemoveInvalidColumns
// lets it stand.
constexpr int kNoColumn = -1;

/// The column index an entry of Columns holds, when it holds one.
std::optional<std::int64_t> ColumnIndexOf(const std::string& entry) { return rtl::TryStrToInt64(entry); }

} // namespace

TSourceOptions::TSourceOptions(std::unique_ptr<TTableStruct> tableStruct, std::unique_ptr<TDataReader> dataReader)
    : SetType("SetType1To1"), FTableStruct(std::move(tableStruct)), FDataReader(std::move(dataReader)) {}

TSourceOptions::~TSourceOptions() = default;

void TSourceOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  rtl::StringList storedColumns;
  // Columns are stored one-based: indexes "0" and "2" are written as "1|3", and LoadFromFile
  // subtracts one again.
  for (const std::string& column : Columns) storedColumns.Add(rtl::IntToStr(rtl::StrToInt64(column) + 1));
  rtl::IniFile ini = OpenSessionFile(fileName);
  ini.WriteString(section, "Columns", JoinListText(storedColumns, kListSeparator));
  ini.WriteString(section, "SelectedColumnNames", JoinListText(SelectedColumnNames, kListSeparator));
  ini.WriteBool(section, "MapColumns", MapColumns);
}

void TSourceOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini = OpenSessionFile(fileName);
  if (const std::string stored = ini.ReadString(section, "Columns", ""); !stored.empty()) {
    rtl::StringList columns;
    // A non-number in the stored list raises EConvertError, which gains the section and file name
    // before it leaves. Columns is replaced only after every entry has converted, so a failure
    // leaves it as it was.
    try {
      for (const std::string& entry : SplitListText(stored, kListSeparator))
        columns.Add(rtl::IntToStr(static_cast<std::int64_t>(rtl::StrToInt(entry)) - 1));
    } catch (rtl::EConvertError& e) {
      e.SetMessage("\"Columns\" in section [" + section + "] of \"" + ini.FileName() + "\": " + e.Message());
      throw;
    }
    Columns = std::move(columns);
  }
  // An empty stored value keeps the names already held.
  if (const std::string stored = ini.ReadString(section, "SelectedColumnNames", ""); !stored.empty())
    SelectedColumnNames = SplitListText(stored, kListSeparator);
  MapColumns = TSessionValues(ini, section).ReadBool("MapColumns", false);
}

bool TSourceOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TSourceOptions>(other);
  return Columns == options.Columns && SelectedColumnNames == options.SelectedColumnNames &&
         MapColumns == options.MapColumns;
}

void TSourceOptions::Refresh() {
  // Column names, samples and table structure are emptied first, so a reader that fails to open
  // leaves no columns of an earlier item behind.
  ClearColumnInfo();
  ConfigRefreshReader();
  TDataReader& reader = *FDataReader;
  reader.OpenFirst(kSampleRowCount);
  try {
    const int columns = reader.GetColumnCount();
    for (int i = 0; i < columns; ++i) ColumnNames.Add(reader.GetFieldName(i));
    ReadSamples(reader, columns);
  } catch (...) {
    reader.Close();
    throw;
  }
  reader.Close();
}

void TSourceOptions::ReadSamples(TDataReader& reader, int columns) {
  // The rows read end the sampling, not a count: counting a query's whole result, or even the
  // ten rows asked for, costs a statement of its own. A row that cannot be read ends it too:
  // the copy meets that row in its turn and accounts for the rows before it.
  try {
    for (int row = 0; row < kSampleRowCount && reader.HasNext(); ++row) {
      reader.Next();
      rtl::StringList values;
      std::vector<bool> nulls;
      for (int i = 0; i < columns; ++i) {
        const std::string_view value = reader.GetValue(i);
        // For example, a 20000-character text keeps its first 16384 characters, cut on a UTF-8
        // boundary; the null flag is still read from the reader.
        values.Add(std::string(value.substr(0, rtl::Utf8PrefixBytes(value, kSampleValueChars))));
        nulls.push_back(reader.IsNullValue(i));
      }
      Samples.push_back(std::move(values));
      SampleNulls.push_back(std::move(nulls));
    }
  } catch (const rtl::EConnectionLost&) {
    // These two are caught ahead of the general handler, so they leave the method instead of just
    // ending the samples.
    throw;
  } catch (const rtl::EStatementCancelled&) {
    // A lost source or a Stop ends the item, not only its samples.
    throw;
  } catch (const std::exception& error) {
    // Any other failure keeps the rows sampled so far and is only logged.
    TLog::GetDefaultLogger().Debug("The source's samples end after " + std::to_string(Samples.size()) +
                                   " rows: " + error.what());
  }
}

std::string TSourceOptions::GetDescription() const {
  return TDataConvertModel::GetDescription() + rtl::CRLF + "Source:" + GetCaption();
}

TDataReader& TSourceOptions::GetDataReader() {
  // Returns the plain reader when the selection is every column in source order. Otherwise the
  // indexes are rebuilt from the names, and the adapter presents only the selected columns in
  // selection order.
  if (IsAllColumnsInOrder()) return *FDataReader;
  RebuildColumns();
  return FColumnAdapter.Wrap(*FDataReader, Columns);
}

void TSourceOptions::ConfigRefreshReader() { ConfigDataReader(); }

void TSourceOptions::FillTableStruct() { FTableStruct->SetFieldNames(SelectedColumnNames); }

rtl::StringList TSourceOptions::GetSelectedColumnNames() const { return NamesAtColumns(); }

rtl::StringList TSourceOptions::NamesAtColumns() const {
  rtl::StringList names;
  for (const std::string& column : Columns) {
    const auto index = ColumnIndexOf(column);
    const bool inRange = index && *index >= 0 && *index < ColumnNames.Count();
    // An entry that is not a number, or lies outside the columns, yields an empty name in its
    // place, so the names stay as long as Columns.
    names.Add(inRange ? ColumnNames[static_cast<int>(*index)] : std::string());
  }
  return names;
}

void TSourceOptions::RemoveInvalidColumns() {
  const auto invalid = [this](const std::string& column) {
    const auto index = ColumnIndexOf(column);
    // -1 counts as valid. Any other out-of-range or non-number entry clears the whole index list,
    // after which PrepareConvert selects every column.
    return !index || *index < kNoColumn || *index >= ColumnNames.Count();
  };
  if (std::any_of(Columns.begin(), Columns.end(), invalid)) Columns.Clear();
}

bool TSourceOptions::MatchColumnsByName() const { return true; }

void TSourceOptions::BeforePrepareConvert() {}

int TSourceOptions::IndexOfColumn(std::string_view name) const { return ColumnNames.IndexOf(name); }

void TSourceOptions::PrepareTableStruct() { FillTableStruct(); }

void TSourceOptions::PrepareConvert() {
  BeforePrepareConvert();
  // std::exchange reads and resets the flag in one step: a refresh already made for this item is
  // used once, and the next call refreshes again.
  if (!std::exchange(RefreshedForItem, false)) Refresh();
  // When names are chosen, each must exist and the indexes follow them; otherwise the indexes are
  // kept and the names are derived from them.
  if (HasSelectedNames()) {
    CheckSelectedNamesExist();
    RebuildColumns();
  } else {
    RemoveInvalidColumns();
    SelectedColumnNames = NamesAtColumns();
  }
  // An empty selection at this point means every column.
  if (Columns.Empty()) SelectAllColumns();
  FillTableStruct();
  ConfigDataReader();
}

bool TSourceOptions::HasSelectedNames() const {
  // A list holding one empty name counts as no selection.
  return !SelectedColumnNames.Empty() && !(SelectedColumnNames.Count() == 1 && SelectedColumnNames[0].empty());
}

void TSourceOptions::CheckSelectedNamesExist() const {
  for (const std::string& name : SelectedColumnNames)
    if (IndexOfColumn(name) < 0)
      throw rtl::EUserError("The selected column \"" + name + "\" is not in the source \"" + ItemName +
                            "\"; select the columns again.");
}

void TSourceOptions::SelectAllColumns() {
  Columns.Clear();
  // For example, columns A, B and C give Columns "0", "1" and "2", and the same three names.
  for (int i = 0; i < ColumnNames.Count(); ++i) Columns.Add(rtl::IntToStr(i));
  SelectedColumnNames = ColumnNames;
}

void TSourceOptions::ClearSelectedColumns() {
  Columns.Clear();
  SelectedColumnNames.Clear();
}

void TSourceOptions::ClearSelectionUnlessMapColumns() {
  if (!MapColumns) ClearSelectedColumns();
}

void TSourceOptions::AddSelectedColumn(int index, const std::string& name) {
  Columns.Add(rtl::IntToStr(index));
  SelectedColumnNames.Add(name);
}

bool TSourceOptions::IsColumnSelected(int index) const { return IndexOfSelectedColumn(index) >= 0; }

int TSourceOptions::IndexOfSelectedColumn(int index) const { return Columns.IndexOf(rtl::IntToStr(index)); }

bool TSourceOptions::IsAllColumnsInOrder() const {
  // When matching by name with names chosen, only the full column list in the same order
  // qualifies; otherwise only the counts are compared.
  if (MatchColumnsByName() && !SelectedColumnNames.Empty()) return ColumnNames == SelectedColumnNames;
  return SelectedColumnCount() == OriginColumnCount();
}

void TSourceOptions::RebuildColumns() {
  // Without names, the indexes are left as they are; a name that is not found becomes "-1".
  if (SelectedColumnNames.Empty()) return;
  Columns.Clear();
  for (const std::string& name : SelectedColumnNames) Columns.Add(rtl::IntToStr(IndexOfColumn(name)));
}

void TSourceOptions::RebuildColumnsFromNames() {
  // A copy is needed because ClearSelectedColumns empties the list this loop reads.
  const rtl::StringList names = SelectedColumnNames;
  ClearSelectedColumns();
  for (const std::string& name : names) AddSelectedColumn(IndexOfColumn(name), name);
}

void TSourceOptions::ReconcileSelectedColumns(const rtl::StringList& previousNames) {
  // A selection that differs from the previous item's columns is a real choice, so its names are
  // looked up again in the new columns.
  if (previousNames != SelectedColumnNames) {
    RebuildColumnsFromNames();
    return;
  }
  if (ColumnNames == SelectedColumnNames) return;
  TLogger& log = TLog::GetDefaultLogger();
  log.Debug("SelectedColumnNames Count: " + rtl::IntToStr(SelectedColumnNames.Count()));
  log.Debug("ColumnNames Count: " + rtl::IntToStr(ColumnNames.Count()));
  log.Debug("SelectedColumnNames: " + SelectedColumnNames.Text(true));
  log.Debug("ColumnNames: " + ColumnNames.Text(true));
  // Here the selection was the whole previous column list. If the new item has more columns, it
  // gets all of them: previous A,B with new A,B,C selects all three. Otherwise the names are kept
  // and looked up, with missing ones becoming -1.
  if (SelectedColumnNames.Count() < ColumnNames.Count())
    SelectAllColumns();
  else
    RebuildColumnsFromNames();
}

void TSourceOptions::ClearColumnInfo() {
  ColumnNames.Clear();
  Samples.clear();
  SampleNulls.clear();
  FTableStruct->Clear();
}

rtl::StringList TSourceOptions::GetFieldTypes() const { return FTableStruct->GetFieldTypes(); }
