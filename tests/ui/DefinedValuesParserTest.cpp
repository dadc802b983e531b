/*
 * Checks how SQL scripts are prepared before they run: parameter tokens split at blanks, DEFINE
 * name=value pairs with their "&&" references, and single "&" macros whose values come from a
 * callback or the Set Value box. Each parser is given a script string and rewrites it in place.
 */
#include "support/ScriptedPrompter.h"
#include "ui/sql/DefinedValuesParser.h"
#include "ui/sql/ParamTokens.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using dac::SqlSyntax;

TEST(ParamTokensTest, SplitsAtBlanksKeepsQuotedBlanksAndWholeCharacters) {
  const std::string text = "DEFINE  a=\"x  y\" \"\"\t\xF0\x9F\x98\x80=\xC3\xA9 \"open end";
  // The count is 3, one below the four tokens at indexes 0 to 3. The empty quoted pair gives no
  // token, a quote left open runs to the end of the text, and an index past the end gives an empty
  // string.
  EXPECT_EQ(CountParamTokens(text), 3);
  EXPECT_EQ(ParamToken(text, 0), "DEFINE");
  EXPECT_EQ(ParamToken(text, 1), "a=x  y");
  EXPECT_EQ(ParamToken(text, 2), "\xF0\x9F\x98\x80=\xC3\xA9");
  EXPECT_EQ(ParamToken(text, 3), "open end");
  EXPECT_EQ(ParamToken(text, 4), "");
  EXPECT_EQ(CountParamTokens("  "), 0);
}

struct DefineCase {
  std::string script;
  std::map<std::string, std::string> defined;
  std::string runs; ///< the script after the DEFINE lines and the "&&" references
};

TEST(DefinedValuesParserTest, DefinesAndReplaces) {
  const std::vector<DefineCase> cases = {
      {"DEFINE t = orders\nselect * from &&t", {{"t", "orders"}}, "\nselect * from orders"},
      {"DEFINE t  =  orders\r\nselect * from &&T;", {{"t", "orders"}}, "\r\nselect * from orders;"},
      {"-- DEFINE a=1 b = \"x  y\"\nselect &&a, '&&b'",
       {{"a", "1"}, {"b", "x  y"}},
       "-- DEFINE a=1 b = \"x  y\"\nselect 1, 'x  y'"},
      {"# DEFINE a=2\nselect &&a|0", {{"a", "2"}}, "# DEFINE a=2\nselect 20"},
      {"DEFINE t=x tab=y\nselect &&t, &&tab, &&tabs, &&t|t", {{"t", "x"}, {"tab", "y"}}, "\nselect x, y, &&tabs, xt"},
      {"DEFINE v=&&v2 v2=z\nselect &&v", {{"v", "&&v2"}, {"v2", "z"}}, "\nselect &&v2"},
      {"select 'DEFINE a=1', xDEFINE\n  UNDEFINED b=2\nselect 1 DEFINE c=3", {}, ""},
      {"/* DEFINE a=1 */ select 1\n/*\nDEFINE b=2\n*/", {}, ""},
      {"select '\n-- DEFINE a=1\n'", {}, ""},
      {"DEFINE\nselect 1", {}, "\nselect 1"},
  };
  // An empty "runs" means the script must stay as it was, because each DEFINE there sits in a
  // comment block, a string literal or mid-line.
  for (const auto& c : cases) {
    std::string script = c.script;
    TDefinedValuesParser parser(script, SqlSyntax::Mysql);
    parser.ParseDefines();
    // ParseDefines must run before ReplaceDefinedValues. The cases show that "|" ends a name and
    // is dropped ("&&a|0" gives "20"), and that a value such as "&&v2" is not expanded again.
    parser.ReplaceDefinedValues();
    std::map<std::string, std::string> defined(parser.DefinedValues().begin(), parser.DefinedValues().end());
    EXPECT_EQ(defined, c.defined) << c.script;
    EXPECT_EQ(script, c.runs.empty() ? c.script : c.runs) << c.script;
  }
}

struct MacroCase {
  std::string script;
  std::vector<std::string> macros;
};

TEST(DefinedValuesParserTest, FindsMacrosOnlyInCode) {
  const std::vector<MacroCase> cases = {
      {"select 'AT&T', \"&q\", `&b` -- &x\n# &y\n/* &z */", {}},
      {"select a && b, a&&b, &&undefined, & x, &1", {}},
      {"delete from t where id = &t and k = &T or n = &_n2", {"t", "_n2"}},
      {"select &\xC3\xA9, &a\xC3\xA9", {"a"}},
  };
  // A name must start with a letter or underscore. "&t" and "&T" give one entry, and a name stops
  // at the first non-ASCII byte.
  for (const auto& c : cases) {
    std::string script = c.script;
    EXPECT_EQ(TDefinedValuesParser(script, SqlSyntax::Mysql).Macros(), c.macros) << c.script;
  }
  // Under SQLite syntax, brackets quote a name and "#" starts no comment, so "&a" is skipped and
  // "&c" is found.
  std::string sqlite = "select [&a], &b # &c";
  EXPECT_EQ(TDefinedValuesParser(sqlite, SqlSyntax::Sqlite).Macros(), (std::vector<std::string>{"b", "c"}));
}

TEST(DefinedValuesParserTest, SplicesAnswersAsTypedAndCancelLeavesTheScript) {
  std::string script = "select &t, &T, '&t', &u";
  TDefinedValuesParser parser(script, SqlSyntax::Mysql);
  std::vector<std::string> asked;
  // The answer for t is spliced as typed and not scanned again. "&T" reuses it without asking
  // twice, the quoted '&t' is left alone, and the empty answer for u deletes "&u".
  EXPECT_TRUE(parser.ReplaceMacros([&](const std::string& name) -> std::optional<std::string> {
    asked.push_back(name);
    return name == "t" ? "'&u' \"" : "";
  }));
  EXPECT_EQ(asked, (std::vector<std::string>{"t", "u"}));
  EXPECT_EQ(script, "select '&u' \", '&u' \", '&t', ");

  std::string cancelled = "delete from t &cond";
  TDefinedValuesParser cancelling(cancelled, SqlSyntax::Sqlite);
  // A nullopt answer cancels the whole replacement: ReplaceMacros returns false and the script
  // keeps its text.
  EXPECT_FALSE(cancelling.ReplaceMacros([](const std::string&) { return std::nullopt; }));
  EXPECT_EQ(cancelled, "delete from t &cond");
}

TEST(DefinedValuesParserTest, AsksInTheSetValueBox) {
  testsupport::ScriptedPrompter prompter;
  prompter.PlanInput("<b>");
  prompter.PlanInput(std::nullopt);
  EXPECT_EQ(TDefinedValuesParser::AskValue("lo"), "<b>");
  EXPECT_EQ(TDefinedValuesParser::AskValue("hi"), std::nullopt);
  EXPECT_EQ(prompter.Captions, (std::vector<std::string>{"Set Value", "Set Value"}));
  EXPECT_EQ(prompter.Questions, (std::vector<std::string>{"Enter value for \"lo\"", "Enter value for \"hi\""}));
}

} // namespace
