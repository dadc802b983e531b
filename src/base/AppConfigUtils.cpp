/*
 * Reads and writes single keys of section "App" in conf.ini under the per-user settings folder,
 * opening the file anew on each call. It also runs regular-expression searches through one shared
 * expression object, which every helper here gives a new pattern before use.
 */
#include "base/AppConfigUtils.h"

#include "base/log/LogUtils.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/RegExpr.h"

namespace {

constexpr std::string_view kConfFileName = "conf.ini";
constexpr std::string_view kAppSection = "App";

// One object for the whole process, built on first use; each call below resets its pattern, so
// what one call found is gone after the next.
rtl::RegExpr& SharedRegExpr() {
  static rtl::RegExpr regExpr;
  return regExpr;
}

/// Sets pattern and searches text from its start; false for an empty text, untouched object.
bool ExecShared(std::string_view text, std::string_view pattern) {
  if (text.empty()) return false;
  rtl::RegExpr& regExpr = SharedRegExpr();
  regExpr.SetExpression(pattern);
  return regExpr.Exec(text);
}

} // namespace

std::string GetConfFileName() { return GetAppConfigFolder() + std::string(kConfFileName); }

std::string ReadAppSetting(std::string_view key) {
  return rtl::IniFile(GetConfFileName()).ReadString(kAppSection, key, "");
}

int ReadNetworkTimeout() {
  const int seconds = rtl::StrToIntDef(rtl::Trim(ReadAppSetting(kNetworkTimeoutSetting)), kDefaultNetworkTimeout);
  // A negative number also falls back to the default, so "-5" gives 600 while "0" stays 0.
  return seconds < 0 ? kDefaultNetworkTimeout : seconds;
}

void WriteAppSetting(std::string_view key, std::string_view value) {
  rtl::IniFile(GetConfFileName()).WriteString(kAppSection, key, value);
}

std::string RegexMatch(std::string_view text, std::string_view pattern) {
  if (!ExecShared(text, pattern)) return {};
  return SharedRegExpr().Match(0);
}

void RegexMatchAll(std::string_view text, std::string_view pattern, rtl::StringList& list) {
  list.Clear();
  if (!ExecShared(text, pattern)) return;
  rtl::RegExpr& regExpr = SharedRegExpr();
  // Exec has already found the first match, so the loop adds it before asking ExecNext for more.
  do list.Add(regExpr.Match(0));
  while (regExpr.ExecNext());
}

void RegexGroups(std::string_view text, std::string_view pattern, rtl::StringList& list) {
  list.Clear();
  if (!ExecShared(text, pattern)) return;
  rtl::RegExpr& regExpr = SharedRegExpr();
  for (int group = 1; group <= regExpr.SubExprMatchCount(); ++group) list.Add(regExpr.Match(group));
}
