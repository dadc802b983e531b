/*
 * Round-trip tests for the task models' INI session files. Every model writes its keys into
 * section [Load] of a file that already holds other sections, and fresh models read them back.
 * Hostile texts (quotes, INI punctuation, list separators, every line-break style, a 1 MiB value,
 * an empty value) must come back byte-exact, with one line per key and the other sections and
 * unknown keys kept. Further tests cover defaults and errors for numbers, IsSame respecting letter
 * case, and stored choices that are decoded yet written back as spelled.
 */
#include "convert/options/ConvertMiscOptions.h"
#include "convert/options/ConvertRowsSelectOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/source/QuerySourceOptions.h"
#include "convert/source/TableSourceOptions.h"

#include "SqliteSourceSide.h"
#include "TaskSides.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// These five lines must survive every save: the other section, the blank line, the [Load] header
// and a key that no model knows.
const std::string kOtherSections = "[SourceDB]\nDatabase=source.db\n\n[Load]\nUnknownKey=kept\n";

// Texts aimed at INI parsing: quotes on both sides or one, "=", "[" and ";" at the start,
// four-byte UTF-8, surrounding blanks and tabs, the empty text, 1 << 20 = 1048576 letters, each
// line-break style, and "|", the list separator.
std::vector<std::string> HostileTexts() {
  return {"\"both\"",
          "'single'",
          "\"half",
          "=first",
          "[first]",
          ";first",
          "\xF0\x9F\x98\x80 four-byte \xF0\x9F\x98\x80",
          " \t blanks and tabs \t ",
          "",
          std::string(1 << 20, 'M'),
          "\r\nselect 1\r\n",
          "\nselect\n1\n",
          "\rselect\r1\r",
          "\r\n\n\r select\r\r\n1\n\n\r\n \r",
          "a|b",
          "\"quoted\"|x"};
}

/// Every model of a task.
struct TaskModels {
  explicit TaskModels(std::unique_ptr<TSourceOptions> sourceOptions) : source(std::move(sourceOptions)) {}

  TConvertTypeOptions convertType;
  std::unique_ptr<TSourceOptions> source;
  TConvertRowsSelectOptions rowsSelect;
  TConvertMiscOptions misc;

  // The order is fixed, so saved and loaded models can be compared by index.
  std::vector<TDataConvertModel*> All() { return {&convertType, source.get(), &rowsSelect, &misc}; }
};

struct SourceKind {
  std::string name;
  std::function<std::unique_ptr<TSourceOptions>()> create;
  /// The keys every model writes, the source's included.
  std::vector<std::string> keys;
};

// The twelve keys written for either source kind.
const std::vector<std::string> kCommonKeys = {
    "ConvertType", "SourceType",   "DestType", "SourceStoreType", "Columns",       "SelectedColumnNames",
    "MapColumns",  "LoadRowsType", "LoadRows", "SkipRows",        "ErrorsToAllow", "LogFile"};

std::vector<std::string> KeysWith(std::vector<std::string> own) {
  std::vector<std::string> keys = kCommonKeys;
  keys.insert(keys.end(), own.begin(), own.end());
  return keys;
}

bool HoldsLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

/// Every text key holds text, or a plain text where text holds a line break and the key is not
/// "Sql" (only the query keeps its line breaks; any other value refuses them).
void Fill(TaskModels& models, const std::string& sqlText) {
  // Only Sql receives a text holding a line break; every other key gets "plain" instead.
  const std::string text = HoldsLineBreak(sqlText) ? "plain" : sqlText;
  // A convert type is one of the known ones or its two item types joined.
  models.convertType.SourceType = text + "S";
  models.convertType.DestType = "D" + text;
  models.convertType.ConvertType = models.convertType.SourceType + "To" + models.convertType.DestType;
  models.convertType.SourceStoreType = text;
  // The two lists are written each from itself, even when their lengths differ.
  models.source->Columns = {"0", "3", "-1"};
  models.source->SelectedColumnNames = {text, "a|b", "\"q", text + "|"};
  models.source->MapColumns = true;
  if (auto* table = dynamic_cast<TTableSourceOptions*>(models.source.get())) {
    table->SetSchema(text);
    table->SetShowViews(true);
    table->SetTableName(text);
  } else {
    static_cast<TQuerySourceOptions&>(*models.source).SetSql(sqlText);
  }
  models.rowsSelect.LoadRowsType = "Part";
  // INT_MAX and INT_MIN check that the number keys keep the limits of int.
  models.rowsSelect.LoadRows = INT_MAX;
  models.rowsSelect.SkipRows = 5;
  models.misc.ErrorsToAllow = INT_MIN;
  models.misc.LogFile = text;
}

void ExpectSameFields(TaskModels& loaded, TaskModels& saved) {
  EXPECT_EQ(loaded.convertType.AsString(), saved.convertType.AsString());
  EXPECT_EQ(loaded.source->Columns, saved.source->Columns);
  EXPECT_EQ(loaded.source->SelectedColumnNames, saved.source->SelectedColumnNames);
  EXPECT_EQ(loaded.source->MapColumns, saved.source->MapColumns);
  if (const auto* table = dynamic_cast<const TTableSourceOptions*>(saved.source.get())) {
    const auto& loadedTable = static_cast<const TTableSourceOptions&>(*loaded.source);
    EXPECT_EQ(loadedTable.GetSchema(), table->GetSchema());
    // A loaded schema must also reach TableOptions.Schema.
    EXPECT_EQ(loadedTable.TableOptions.Schema, table->GetSchema());
    EXPECT_EQ(loadedTable.GetShowViews(), table->GetShowViews());
    EXPECT_EQ(loadedTable.GetTableName(), table->GetTableName());
  } else {
    EXPECT_EQ(static_cast<const TQuerySourceOptions&>(*loaded.source).GetSql(),
              static_cast<const TQuerySourceOptions&>(*saved.source).GetSql());
  }
  EXPECT_EQ(loaded.rowsSelect.LoadRowsType, saved.rowsSelect.LoadRowsType);
  EXPECT_EQ(loaded.rowsSelect.LoadRows, saved.rowsSelect.LoadRows);
  EXPECT_EQ(loaded.rowsSelect.SkipRows, saved.rowsSelect.SkipRows);
  EXPECT_EQ(loaded.misc.ErrorsToAllow, saved.misc.ErrorsToAllow);
  EXPECT_EQ(loaded.misc.LogFile, saved.misc.LogFile);
}

std::vector<std::string> FileLines(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  // Binary mode and a split at '\n' keep any '\r' inside a line, so a value that leaked a line
  // break would change the line count.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SessionFile, EveryKeyOfTheModelsRoundTripsHostileTextsByteExactOnOneLineEach) {
  converttest::SqliteSourceSide side;
  const std::vector<SourceKind> kinds = {
      {"table source", [&] { return std::make_unique<TTableSourceOptions>(converttest::SourceSideOf(side)); },
       KeysWith({"SourceSchema", "ShowViews", "SourceTable"})},
      {"query source", [&] { return std::make_unique<TQuerySourceOptions>(converttest::SourceSideOf(side)); },
       KeysWith({"Sql"})},
  };
  for (const auto& kind : kinds) {
    for (const std::string& text : HostileTexts()) {
      SCOPED_TRACE(kind.name + ": " + testing::PrintToString(text.substr(0, 40)));
      const std::string file = side.File("task.uld");
      // Each round starts from a file holding only the other sections.
      std::ofstream(file, std::ios::binary) << kOtherSections;
      TaskModels saved(kind.create());
      Fill(saved, text);
      for (const auto* model : saved.All()) model->SaveToFile(file, "Load");

      TaskModels loaded(kind.create());
      for (auto* model : loaded.All()) model->LoadFromFile(file, "Load");
      ExpectSameFields(loaded, saved);
      for (std::size_t i = 0; i < saved.All().size(); ++i) EXPECT_TRUE(loaded.All()[i]->IsSame(*saved.All()[i])) << i;

      const std::vector<std::string> lines = FileLines(file);
      // For example, a table source writes 12 + 3 = 15 keys, so the file should have 20 lines.
      EXPECT_EQ(lines.size(), 5 + kind.keys.size()) << "one line per key, the other lines kept";
      rtl::StringList keyLines;
      for (const std::string& line : lines) keyLines.Add(line);
      // Index 5 or later places every key after the five kept lines.
      for (const std::string& key : kind.keys) EXPECT_GE(keyLines.IndexOfName(key), 5) << key;
      const rtl::IniFile ini(file);
      EXPECT_EQ(ini.ReadString("SourceDB", "Database", ""), "source.db");
      EXPECT_EQ(ini.ReadString("Load", "UnknownKey", ""), "kept");
    }
  }
}

TEST(SessionFile, RowsSelectAndMiscOptionsReadDefaultsForMissingNumbersAndRefuseMalformedOnes) {
  struct Case {
    std::string keys;
    int loadRows;
    int errorsToAllow;
  };
  // A missing key reads the default (LoadRows 0, ErrorsToAllow 50) and an empty value reads 0;
  // surrounding blanks and double quotes are dropped, so " 7 " gives 7 and "\"-3\"" gives -3.
  const Case cases[] = {
      {"", 0, 50},
      {"LoadRows=\nErrorsToAllow=0\n", 0, 0},
      {"LoadRows= 7 \nErrorsToAllow=\"-3\"\n", 7, -3},
  };
  converttest::SqliteSourceSide side;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::string file = side.File("numbers.uld");
    std::ofstream(file, std::ios::binary) << "[Load]\n" + c.keys;
    TConvertRowsSelectOptions rowsSelect;
    rowsSelect.LoadFromFile(file, "Load");
    TConvertMiscOptions misc;
    misc.LoadFromFile(file, "Load");
    EXPECT_EQ(rowsSelect.LoadRows, c.loadRows);
    EXPECT_EQ(misc.ErrorsToAllow, c.errorsToAllow);
  }
  // A number that does not parse whole, or does not fit, is no number any session saved.
  for (const std::string keys : {"LoadRows=12abc\n", "ErrorsToAllow=99999999999\n", "ErrorsToAllow=1e3\n"}) {
    SCOPED_TRACE(keys);
    const std::string file = side.File("numbers.uld");
    std::ofstream(file, std::ios::binary) << "[Load]\n" + keys;
    TConvertRowsSelectOptions rowsSelect;
    TConvertMiscOptions misc;
    // The key is the text before '=', for example "LoadRows".
    const std::string key = keys.substr(0, keys.find('='));
    EXPECT_THAT(ErrorOf([&] {
                  rowsSelect.LoadFromFile(file, "Load");
                  misc.LoadFromFile(file, "Load");
                }),
                testing::HasSubstr("section [Load], key \"" + key + "\""));
  }
}

TEST(SessionFile, RowsSelectModelsDifferingInLetterCaseAreNotTheSame) {
  TConvertRowsSelectOptions part;
  part.LoadRowsType = "Part";
  TConvertRowsSelectOptions capitals;
  capitals.LoadRowsType = "PART";
  // IsSame compares LoadRowsType with letter case counting.
  EXPECT_FALSE(part.IsSame(capitals));
  // Comparing with a model of another class throws, not false.
  EXPECT_THROW(part.IsSame(TConvertMiscOptions()), rtl::EInvalidCast);
}

/// The bytes model writes into a new file after reading the section [Load] of stored.
std::string RewrittenBytes(TDataConvertModel& model, const std::string& stored) {
  // The temporary folder lives only for this call, so every call starts with fresh files.
  testsupport::TempDir dir;
  std::ofstream(dir.File("in.uld"), std::ios::binary) << stored;
  model.LoadFromFile(dir.File("in.uld"), "Load");
  model.SaveToFile(dir.File("out.uld"), "Load");
  return rtl::ReadFileBytes(dir.File("out.uld"));
}

TEST(SessionFile, StoredChoicesDecodeOnceAndAreWrittenBackAsSpelled) {
  // Decoding ignores letter case; the empty spelling decodes to no window.
  const std::pair<std::string, std::optional<TRowsWindow>> windows[] = {
      {"All", TRowsWindow::All},   {"Part", TRowsWindow::Part}, {"PART", TRowsWindow::Part},
      {"part", TRowsWindow::Part}, {"aLL", TRowsWindow::All},   {"", std::nullopt},
  };
  std::vector<TConvertRowsSelectOptions> loaded(std::size(windows));
  for (std::size_t i = 0; i < std::size(windows); ++i) {
    const auto& [spelling, window] = windows[i];
    SCOPED_TRACE(spelling);
    const std::string stored = "[Load]\nLoadRowsType=" + spelling + "\nLoadRows=3\nSkipRows=1\n";
    // The rewrite must equal the input byte for byte, keeping the spelling and the key order.
    EXPECT_EQ(RewrittenBytes(loaded[i], stored), stored);
    EXPECT_EQ(loaded[i].LoadRowsType.Value(), window);
    // Spellings of one window stay apart: a session read and saved again is written as it was.
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(loaded[i].IsSame(loaded[j])) << windows[j].first;
  }

  struct TypeCase {
    std::string keys;
    std::optional<TConvertType> type;
  };
  // Each set of keys holds the convert type and its two item types; only exact spellings of the
  // four known types decode.
  const TypeCase types[] = {
      {"ConvertType=TableToTable\nSourceType=Table\nDestType=Table\n", TConvertType::TableToTable},
      {"ConvertType=QueryToTable\nSourceType=Query\nDestType=Table\n", TConvertType::QueryToTable},
      {"ConvertType=TableSetToTable\nSourceType=TableSet\nDestType=Table\n", TConvertType::TableSetToTable},
      {"ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n", TConvertType::TableSetToTableSet},
      // The item types joined stand for no convert type of this system, letter case counting.
      {"ConvertType=tableToTable\nSourceType=table\nDestType=Table\n", std::nullopt},
      {"ConvertType=CsvToTable\nSourceType=Csv\nDestType=Table\n", std::nullopt},
      {"ConvertType=\nSourceType=Table\nDestType=Table\n", std::nullopt},
  };
  for (const TypeCase& c : types) {
    SCOPED_TRACE(c.keys);
    // An empty SourceStoreType is appended so the stored section holds every key the model writes
    // and the rewrite can equal it.
    const std::string stored = "[Load]\n" + c.keys + "SourceStoreType=\n";
    TConvertTypeOptions options;
    EXPECT_EQ(RewrittenBytes(options, stored), stored);
    EXPECT_EQ(options.ConvertType.Value(), c.type);
  }
}

} // namespace
