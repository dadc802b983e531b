/*
 * Tests loading the database read, import and export settings from config.ini in the application
 * folder, which a ConfigHome redirects to a temporary folder. Each case rewrites the file and
 * loads again, so no value carries over between cases. Section and key names match ignoring case.
 */
#include "base/DBSettings.h"

#include "platform/rtl/FormatSettings.h"
#include "support/ConfigHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

/// Points the application folder at a temporary folder and writes "config.ini" there.
class DBSettingsTest : public ::testing::Test {
protected:
  // Binary mode writes the text byte for byte, so the CR LF cases reach the loader unchanged.
  void WriteConfig(const std::string& text) {
    std::filesystem::create_directories(home_.AppFolder());
    std::ofstream(home_.AppFolder() + "config.ini", std::ios::binary) << text;
  }

  void RemoveConfig() { std::filesystem::remove(home_.AppFolder() + "config.ini"); }

  static TDBSettings LoadAll() { return TDBSettings::Load(); }

private:
  testsupport::ConfigHome home_;
};

TEST_F(DBSettingsTest, ReadBufferFallsBackFromDBReadToUnloadToFifty) {
  struct Case {
    std::string config;
    int expected;
  };
  // The DBRead value wins unless it is missing, not a number, or exactly 50; in those cases Unload
  // is used. Values of 0 and below are kept as read, and the result is 50 when neither section
  // gives a number.
  const Case cases[] = {
      {"[DBRead]\nReadBuffer=200\n[Unload]\nReadBuffer=300\n", 200},
      {"[DBRead]\nReadBuffer=50\n[Unload]\nReadBuffer=200\n", 200},
      {"[DBRead]\nReadBuffer=0\n[Unload]\nReadBuffer=200\n", 0},
      {"[DBRead]\nReadBuffer=many\n[Unload]\nReadBuffer=70\n", 70},
      {"[Unload]\nReadBuffer=70000\n", 70000},
      {"[dbread]\nreadbuffer=-3\n", -3},
      {"[Unload]\nReadBuffer=x\n", 50},
      {"[Other]\nReadBuffer=10\n", 50},
  };
  for (const auto& [config, expected] : cases) {
    SCOPED_TRACE(config);
    WriteConfig(config);
    EXPECT_EQ(TDBReadSettings::Load().ReadBuffer, expected);
  }
}

// Blanks around the key and the value are trimmed, and only the first character of the separator
// value is used, so ",;" gives ','.
TEST_F(DBSettingsTest, ImportSettingsTakeTheConfiguredTypeAndFirstSeparatorCharacter) {
  WriteConfig("[DBImport]\r\nDefaultFieldType = varchar(100)\r\nDecimalSeparator=,;\r\n");
  const TDBImportSettings settings = TDBImportSettings::Load();
  EXPECT_EQ(settings.DefaultFieldType, "varchar(100)");
  EXPECT_EQ(settings.DecimalSeparator, ',');
}

// With an empty value, the separator comes from the run-time format settings, set here to ','. An
// absent field type stays empty.
TEST_F(DBSettingsTest, AnEmptySeparatorKeepsTheRunTimeDefault) {
  rtl::FormatSettings german;
  german.DecimalSeparator = ',';
  const rtl::ScopedFormatSettings scoped(german);
  WriteConfig("[DBImport]\nDecimalSeparator=\n");
  const TDBImportSettings settings = TDBImportSettings::Load();
  EXPECT_EQ(settings.DecimalSeparator, ',');
  EXPECT_EQ(settings.DefaultFieldType, "");
}

// The assertions first prove that the file was read, so the defaults seen after RemoveConfig come
// from the missing file rather than from a file that was never read.
TEST_F(DBSettingsTest, WithoutTheFileEverySettingHasItsDefault) {
  WriteConfig("[DBImport]\nDefaultFieldType=text\nDecimalSeparator=,\n[DBRead]\nReadBuffer=9\n"
              "[DBExport]\nNotCreateEmptyExportFile=1\n");
  const TDBSettings configured = LoadAll();
  ASSERT_EQ(configured.Read.ReadBuffer, 9);
  ASSERT_EQ(configured.Import.DefaultFieldType, "text");
  ASSERT_EQ(configured.Import.DecimalSeparator, ',');
  ASSERT_TRUE(configured.Export.NotCreateEmptyExportFile);

  RemoveConfig();
  const TDBSettings defaults = LoadAll();
  EXPECT_EQ(defaults.Read.ReadBuffer, 50);
  EXPECT_EQ(defaults.Import.DefaultFieldType, "");
  EXPECT_EQ(defaults.Import.DecimalSeparator, '.');
  EXPECT_FALSE(defaults.Export.NotCreateEmptyExportFile);
}

TEST_F(DBSettingsTest, EmptyExportFilesAreSkippedOnlyWhenDBExportSaysSo) {
  struct Case {
    std::string config;
    bool expected;
  };
  // Only the DBExport section counts: the same key in DBImport is ignored, and "yes" is not a true
  // value.
  const Case cases[] = {
      {"[DBExport]\nNotCreateEmptyExportFile=1\n", true},
      {"[dbexport]\nnotcreateemptyexportfile=1\n", true},
      {"[DBExport]\nNotCreateEmptyExportFile=0\n", false},
      {"[DBExport]\n", false},
      {"[DBImport]\nNotCreateEmptyExportFile=1\n", false},
      // The platform's Boolean texts: any non-zero number and the words, in any letter case.
      {"[DBExport]\nNotCreateEmptyExportFile=-1\n", true},
      {"[DBExport]\nNotCreateEmptyExportFile=true\n", true},
      {"[DBExport]\nNotCreateEmptyExportFile=False\n", false},
      {"[DBExport]\nNotCreateEmptyExportFile=yes\n", false},
  };
  for (const auto& [config, expected] : cases) {
    SCOPED_TRACE(config);
    WriteConfig(config);
    EXPECT_EQ(TDBExportSettings::Load().NotCreateEmptyExportFile, expected);
  }
}

} // namespace
