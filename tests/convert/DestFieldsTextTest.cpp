/*
 * Tests how a destination's field list is built, compared, written into a session file as one text
 * and parsed back. TableFieldsDest is a minimal destination whose table types decide which fields
 * keep a date format. FieldsOf flattens any destination's per-index name, date format and null-if
 * into comparable values. AddDestItem refuses names the table lacks, while AddDestItemRaw takes
 * any name, including an empty one, so the round-trip test can store names no table holds.
 */
#include "convert/dest/DestFieldsText.h"
#include "convert/dest/DestOptions.h"

#include "formats/TableStruct.h"
#include "platform/rtl/IniFile.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// A destination over a table structure whose date-typed fields alone keep date formats.
class TableFieldsDest : public TDestOptions {
public:
  // Only "born" is date-typed, so the matcher built from this table lets "born" keep its format
  // while "id" loses any format it is given.
  TableFieldsDest() {
    table.FieldTypes.SetType("id", dac::FieldType::ftInteger);
    table.FieldTypes.SetType("born", dac::FieldType::ftDate);
    DateFormatMatcher = std::make_unique<TTableDateFormatMatcher>(table);
  }
  // The persistence, writer and caption overrides do nothing; these tests use only the field lists
  // the base class keeps.
  void SaveToFile(const std::string&, const std::string&) const override {}
  void LoadFromFile(const std::string&, const std::string&) override {}
  void PrepareDataWriter(TClock&) override {}
  std::string GetCaption() const override { return {}; }
  std::string GetItemName() const override { return {}; }
  void AddAllFieldsAutoDetect() override {}

  // Holds only field types, which AddDestItem checks names against and the date format matcher
  // reads.
  TTableStruct table;
};

struct Field {
  std::string name, dateFormat, nullIf;
  // Defaulted equality lets EXPECT_EQ compare whole vectors of fields in one step.
  bool operator==(const Field&) const = default;
};

// Reads the three lists by index up to GetDestFieldCount; the flag is left out and checked
// separately with IsFlagged.
std::vector<Field> FieldsOf(const TDestOptions& options) {
  std::vector<Field> fields;
  for (int i = 0; i < options.GetDestFieldCount(); ++i)
    fields.push_back({options.GetDestFieldName(i), options.GetDateFormat(i), options.GetNullIf(i)});
  return fields;
}

TEST(DestOptions, OnlyDateFieldsKeepADateFormatAndFlagsAreKeptApart) {
  TableFieldsDest dest;
  // "id" is integer-typed, so its "auto detect" format comes back empty while its null-if "N/A"
  // and its true flag are kept.
  dest.AddDestItem({"id", "auto detect", "N/A", true});
  dest.AddDestItem({"born", "dd/mm/yyyy", "", false});
  EXPECT_EQ(FieldsOf(dest), (std::vector<Field>{{"id", "", "N/A"}, {"born", "dd/mm/yyyy", ""}}));
  EXPECT_TRUE(dest.IsFlagged(0));
  EXPECT_FALSE(dest.IsFlagged(1));
  // A field the table lacks is refused whole, so the lists stay in step.
  EXPECT_THROW(dest.AddDestItem({"unknown", "yyyy", "", false}), rtl::Exception);
  EXPECT_EQ(dest.GetDestFieldCount(), 2);

  TableFieldsDest same;
  same.AddDestItem({"id", "", "N/A", false});
  same.AddDestItem({"born", "dd/mm/yyyy", "", false});
  // The two compare equal although dest flags "id" and same does not.
  EXPECT_TRUE(dest.IsSame(same));
  same.AddDestItem({"extra", "", "", false});
  EXPECT_FALSE(dest.IsSame(same));
}

TEST(DestFieldsText, HostileNamesFormatsAndValuesReadBackWholeThroughASessionFile) {
  const std::vector<Field> fields = {
      {"a|b", "yyyy;mm", "x|y"}, {"c;d", "", "\"quoted\""}, {"\"lead", "dd/mm/yyyy", ";"},
      {"k=v", "", ""},           {"plain", "", ""},         {"", "", "only nullif"},
  };
  TableFieldsDest dest;
  // Every entry holds a '|' or ';' separator, a quote, an '=' or an empty name. The raw add keeps
  // the table check from refusing these names.
  for (const Field& f : fields) dest.AddDestItemRaw({f.name, f.dateFormat, f.nullIf, false});
  rtl::StringList types;
  types.Add("a|b=enum('a|b','c')");
  types.Add("plain=int");

  testsupport::TempDir dir;
  const std::string file = dir.File("task.ini");
  // DestFieldsText joins the fields with the type texts from the list into one value. Storing it
  // through IniFile shows that the quoting also survives the file layer.
  rtl::IniFile(file).WriteString("Dest", "DestFields", DestFieldsText(dest, types));
  TableFieldsDest loaded;
  AddDestFieldsFromText(loaded, rtl::IniFile(file).ReadString("Dest", "DestFields", ""));
  // Equal lists show that every hostile name, format and null-if came back whole, including a
  // null-if that is a lone ';'.
  EXPECT_EQ(FieldsOf(loaded), fields);
  // Entries without any of the hostile characters are stored as they always were.
  EXPECT_NE(rtl::IniFile(file).ReadString("Dest", "DestFields", "").find("|plain;int;;|"), std::string::npos);
}

TEST(DestFieldsText, OlderTextsParseByTheirSeparatorAndPartCount) {
  // The separator and each entry's part count pick the layout. With four parts, the third is the
  // date format and the fourth the null-if. With three, the third is the null-if. Parts past the
  // fourth are dropped, and a comma inside a ';' text stays in its part.
  const struct {
    std::string text;
    std::vector<Field> fields;
  } cases[] = {
      {"a,INT,yyyy-mm-dd,N/A|b,TEXT,,", {{"a", "yyyy-mm-dd", "N/A"}, {"b", "", ""}}},
      {"a;INT;X", {{"a", "", "X"}}},
      {"a#INT#fmt#nil#more", {{"a", "fmt", "nil"}}},
      {"a*INT*X", {{"a", "", "X"}}},
      {"a;x,y;fmt;v,w", {{"a", "fmt", "v,w"}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    // A fresh destination for each case keeps every parsed list apart; the streamed text names the
    // case that failed.
    TableFieldsDest dest;
    AddDestFieldsFromText(dest, c.text);
    EXPECT_EQ(FieldsOf(dest), c.fields) << c.text;
  }
}

TEST(DestFieldsText, AShortEntryFailsAfterTheEntriesBeforeItWereAdded) {
  TableFieldsDest dest;
  dest.AddDestItemRaw({"kept", "", "", false});
  // Parsing adds entries as it goes. "a" is added, the two-part "b;INT" throws, and "c" is never
  // reached. The "kept" entry added beforehand stays in place.
  EXPECT_EQ(ErrorOf([&] { AddDestFieldsFromText(dest, "a;INT;;|b;INT|c;INT;;"); }),
            "TTableDestOptions.LoadFromFile, Parse Fields Error.");
  EXPECT_EQ(FieldsOf(dest), (std::vector<Field>{{"kept", "", ""}, {"a", "", ""}}));
}

} // namespace
