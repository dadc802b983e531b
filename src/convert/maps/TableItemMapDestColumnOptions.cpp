/*
 * Implements the destination side of an N-to-N table map: it saves and loads the table pairs and
 * one fields map per source table, and during a run supplies each item's destination table.
 * EnsureDestItem is called once per item. It uses a table the container's cached list already
 * holds, takes one that FAhead created early (described by PrepareNextDestItem, sent by
 * SendNextDestItem), or creates the table now from the source table or from field types. Index
 * statements for a created table stay in FCreateDestTableCommand until AfterConvertOne runs them;
 * whatever is still held at the next EnsureDestItem or at destruction is logged and discarded.
 * IsNewTable then tells ConfigFieldsMap whether to build a full map or reuse the stored one.
 */
#include "convert/maps/TableItemMapDestColumnOptions.h"

#include "base/log/Log.h"
#include "base/text/ListText.h"
#include "convert/dest/DestOptions.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/options/TableMapsText.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "db/CreateDestTableCommand.h"
#include "db/DBObjectFactory.h"
#include "db/DBSides.h"
#include "db/TableCreateHelper.h"
#include "db/TableCreationAhead.h"
#include "db/schema/DBDictionary.h"
#include "db/schema/TableCreator.h"
#include "platform/rtl/Exception.h"

#include <algorithm>

namespace {

// Separates the entries of the raw FieldsMaps value; SplitListText splits the text there.
constexpr char kLineSeparator = ',';

/// The lines of a "FieldsMaps" value, each holding a well-formed fields map. A text without ";"
/// takes every "#" as ";" (the older separator).
rtl::StringList ParseFieldsMaps(std::string text, const std::string& fileName) {
  rtl::StringList lines;
  if (text.empty()) return lines;
  // '#' is converted only when no ';' appears anywhere, so "A=x#y" becomes "A=x;y", but "A=x;y#z"
  // keeps its '#'.
  if (text.find(';') == std::string::npos) std::replace(text.begin(), text.end(), '#', ';');
  for (const std::string& line : SplitListText(text, kLineSeparator)) {
    // Empty entries, such as one left by a trailing comma, are dropped instead of stored.
    if (line.empty()) continue;
    try {
      // Parsed only to check the map; the result is discarded and the line is kept as text.
      ParseFieldsMapItemInfos(ValueOfLine(line));
    } catch (rtl::EConvertError& e) {
      // The message is rewritten in place and the same exception is rethrown, so the caller sees
      // the file and table name in front of the parser's reason.
      e.SetMessage("\"FieldsMaps\" in \"" + fileName + "\": the fields map of \"" + NameOfLine(line) +
                   "\": " + e.Message());
      throw;
    }
    lines.Add(line);
  }
  return lines;
}

} // namespace

// Only pointers to the two sides' factories are kept, so those factories must outlive this object;
// the helper, command, creator and ahead are all built from the target factory, which is therefore
// declared and initialised first.
TTableItemMapDestColumnOptions::TTableItemMapDestColumnOptions(const TDBSides& sides)
    : FDBObjectFactory(&sides.TargetObjects()), FSourceDBObjectFactory(&sides.SourceObjects()),
      FTableCreateHelper(std::make_unique<TTableCreateHelper>(FDBObjectFactory->GetImportSettings())),
      FCreateDestTableCommand(std::make_unique<TCreateDestTableCommand>(*FDBObjectFactory)),
      FTableCreator(
          TDBObjectFactory::CreateTableCreator(FDBObjectFactory->GetDBType(), FDBObjectFactory->GetImportSettings())),
      FAhead(std::make_unique<TTableCreationAhead>(*FDBObjectFactory)) {}

TTableItemMapDestColumnOptions::~TTableItemMapDestColumnOptions() {
  try {
    ReportIndexesNotCreated();
  } catch (...) {
    // Logging is all that is left to do; a failure there must not escape a destructor.
  }
}

void TTableItemMapDestColumnOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  rtl::IniFile ini = OpenSessionFile(fileName);
  ini.WriteString(section, "TableMaps", TableMapsText(*Items));
  // Comma text quotes its own lines; wrapped once more, a first and a last quoted line would
  // lose their quotes to the INI reading rules.
  ini.WriteRawString(section, "FieldsMaps", FieldsMaps.CommaText());
}

void TTableItemMapDestColumnOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini = OpenSessionFile(fileName);
  const std::string tableMaps = ini.ReadString(section, "TableMaps", "");
  // Both values are parsed before anything is assigned, so an exception from either leaves Items
  // and FieldsMaps as they were.
  const std::vector<TItemMapItem> pairs =
      tableMaps.empty() ? std::vector<TItemMapItem>() : ParseTableMaps(tableMaps, ini.FileName());
  rtl::StringList fieldsMaps = ParseFieldsMaps(ini.ReadRawString(section, "FieldsMaps", ""), ini.FileName());
  // An empty TableMaps keeps the current pairs, while FieldsMaps is replaced even when the file
  // holds none.
  if (!tableMaps.empty()) {
    Items->clear();
    for (const TItemMapItem& pair : pairs) Items->push_back(std::make_unique<TItemMapItem>(pair));
  }
  FieldsMaps = std::move(fieldsMaps);
}

bool TTableItemMapDestColumnOptions::IsSame(const TDataConvertModel& other) const {
  return FieldsMaps == ModelAs<TTableItemMapDestColumnOptions>(other).FieldsMaps;
}

std::string TTableItemMapDestColumnOptions::GetFieldsMap(const std::string& sourceName) const {
  return ValueOfName(FieldsMaps, sourceName);
}

void TTableItemMapDestColumnOptions::SetFieldsMap(const std::string& sourceName, const std::string& fieldsMap) {
  if (!fieldsMap.empty()) {
    SetValueOfName(FieldsMaps, sourceName, fieldsMap);
    return;
  }
  // IndexOfLineName gives a negative index when no line has that name, so clearing a map that was
  // never stored does nothing.
  if (const int line = IndexOfLineName(FieldsMaps, sourceName); line >= 0) FieldsMaps.Delete(line);
}

void TTableItemMapDestColumnOptions::ConfigFieldsMap(const std::string& sourceName) {
  TSourceOptions& source = *SourceSetOptions->SourceOptions;
  TDestOptions& dest = *DestSetOptions->DestOptions;
  // For a table that already existed, the stored map decides which columns and fields are
  // selected.
  if (!IsNewTable) {
    FFieldsMapStringTranslator.FromMapString(GetFieldsMap(sourceName), source, dest);
    return;
  }
  // A table created for this item took its fields from the source, so every column is mapped onto
  // auto-detected fields, and that map replaces any stored one for sourceName.
  source.SelectAllColumns();
  dest.AddAllFieldsAutoDetect();
  SetFieldsMap(sourceName, FFieldsMapStringTranslator.ToMapString(source, dest));
}

std::string TTableItemMapDestColumnOptions::EnsureDestItem(int item, const std::string& destName) {
  // Cleared first so that an item using an existing table, or one whose creation fails, never
  // carries the previous item's flag.
  IsNewTable = false;
  // Statements still held here belong to the previous item's table, which never reached
  // AfterConvertOne; they are logged and discarded before a new table takes over the command.
  ReportIndexesNotCreated();
  // The run read the schema's tables once before its first item and adds each table it
  // creates, so that an item's cost does not grow with the schema.
  TSchemaContainOptions& container = Container();
  // An existing table is written into as it is; FAhead is asked to drop anything it made early for
  // this item and name.
  if (!container.IsNewItem(destName)) {
    FAhead->DropFor(item, destName);
    return destName;
  }

  std::string created;
  try {
    created = MakeDestTable(item, destName);
  } catch (const rtl::EDatabaseError&) {
    // A table made by someone else since the list was read is written into, as it would be
    // had the list been read just now. The tables made ahead of their items are not in it: they
    // are made in their turn.
    FAhead->DropAll();
    // The cached list is re-read only after a failure; if the table now exists, the item writes
    // into it and IsNewTable stays false, otherwise the original database error propagates.
    container.RefreshTableList();
    if (container.IsNewItem(destName)) throw;
    return destName;
  }
  // Only a table that was created is new: a failed creation leaves the stored map in charge.
  IsNewTable = true;
  FCreatedTable = created;
  // The created name, which may differ from destName, is added so later items see the table
  // without re-reading the schema.
  container.AddTable(created);
  return created;
}

std::string TTableItemMapDestColumnOptions::CreateDestTable(const std::string& destName) {
  TSchemaContainOptions& container = Container();
  const std::string destKind = FDBObjectFactory->GetDBType();
  TSourceOptions& source = *SourceSetOptions->SourceOptions;
  std::string created;
  // A table source lets the command read the source table's definition through the source factory;
  // the command's notices are then handed to the destination set for this item.
  if (const auto* table = dynamic_cast<const TTableSourceOptions*>(&source)) {
    FCreateDestTableCommand->CreateFromSourceTable(created, *FSourceDBObjectFactory, table->GetSourceDBType(),
                                                   table->GetSchema(), table->GetTableName(), destKind,
                                                   container.GetSchema(), destName);
    DestSetOptions->ItemNotices = FCreateDestTableCommand->Notices();
  } else {
    // Other sources supply their field types, which the helper converts for the destination kind
    // before the table is built from that list.
    source.PrepareTableStruct();
    FTableCreateHelper->BuildFieldTypes(source.GetFieldTypes(), destKind);
    FCreateDestTableCommand->CreateFromFieldList(created, container.GetSchema(), destName,
                                                 FTableCreateHelper->FieldTypes);
  }
  return created;
}

std::string TTableItemMapDestColumnOptions::MakeDestTable(int item, const std::string& destName) {
  const auto* table = dynamic_cast<const TTableSourceOptions*>(SourceSetOptions->SourceOptions.get());
  std::string created;
  // What an item before this one left on its way is not taken by anyone.
  FAhead->DropBefore(item);
  // The table made ahead is used only for a table source whose ahead entry matches this item,
  // source table and destName and whose Take succeeds; otherwise this item's leftovers are dropped
  // and the table is created now.
  if (table && FAhead->Holds(item, *FSourceDBObjectFactory, table->GetTableName(), destName) &&
      FAhead->Take(item, created, FCreateDestTableCommand)) {
    DestSetOptions->ItemNotices = FCreateDestTableCommand->Notices();
    return created;
  }
  FAhead->DropFor(item, destName);
  return CreateDestTable(destName);
}

int TTableItemMapDestColumnOptions::ItemsAhead() const { return FAhead->Lanes(); }

void TTableItemMapDestColumnOptions::PrepareNextDestItem(int item, const std::string& sourceName,
                                                         const std::string& destName) {
  const auto* table = dynamic_cast<const TTableSourceOptions*>(SourceSetOptions->SourceOptions.get());
  // Only table sources can be described ahead; any other source returns without preparing
  // anything.
  if (!table) return;
  FAhead->Describe(item, *FSourceDBObjectFactory, table->GetSourceDBType(), table->GetSchema(), sourceName,
                   FDBObjectFactory->GetDBType(), Container().GetSchema(), destName);
}

void TTableItemMapDestColumnOptions::SendNextDestItem(int item, const std::string& destName) {
  // The creation is sent only when the call matches the item and table FAhead holds as next; an
  // empty name or any mismatch discards that description instead.
  if (!destName.empty() && item == FAhead->NextItem() && destName == FAhead->NextDestTable())
    FAhead->SendNext();
  else
    FAhead->ForgetNext();
}

void TTableItemMapDestColumnOptions::EndItems() { FAhead->End(); }

// Runs the index statements held back since the table was created, now that its rows are in; the
// item index is not used.
void TTableItemMapDestColumnOptions::AfterConvertOne(int) { FCreateDestTableCommand->CreateIndexes(); }

void TTableItemMapDestColumnOptions::GetDestItemNames(rtl::StringList& names) const {
  names = FDBObjectFactory->GetDictionary().GetTables(Container().GetSchema());
}

std::string TTableItemMapDestColumnOptions::NormalizeItemName(const std::string& name) const {
  return FTableCreator->CleanTableName(name);
}

std::string TTableItemMapDestColumnOptions::GetDestItemName(int index) const {
  // index must be a valid position in Items; it is not checked here.
  return (*Items)[static_cast<std::size_t>(index)]->DestName;
}

TSchemaContainOptions& TTableItemMapDestColumnOptions::Container() const {
  // Both are reference dynamic_casts, so a destination set or container of another class throws
  // std::bad_cast.
  return dynamic_cast<TSchemaContainOptions&>(*dynamic_cast<TNItemDestSetOptions&>(*DestSetOptions).ContainOptions);
}

void TTableItemMapDestColumnOptions::ReportIndexesNotCreated() {
  // FCreatedTable names the table in the message: the last table that EnsureDestItem created.
  for (const std::string& statement : FCreateDestTableCommand->DiscardIndexes())
    TLog::GetDefaultLogger().Error("Index of table \"" + FCreatedTable +
                                   "\" not created, the item of the table did not finish: " + statement);
}
