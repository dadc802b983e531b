#pragma once

#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>

/// The application's own settings: one text per key in section "App" of "conf.ini" in the
/// per-user settings folder. Nothing is cached: each call reads or rewrites the file on disk.
std::string GetConfFileName();
/// Empty when the file, the section or the key is missing.
std::string ReadAppSetting(std::string_view key);
/// Keeps the file's other sections and keys; raises rtl::EIOError when the file cannot be written.
void WriteAppSetting(std::string_view key, std::string_view value);
/// The support e-mail address; its menu item and messages are left out while it is empty.
inline constexpr std::string_view kSupportAddressSetting = "SupportAddress";
/// Seconds one network read or write of a database connection may wait; 0 waits for ever.
inline constexpr std::string_view kNetworkTimeoutSetting = "NetworkTimeout";
inline constexpr int kDefaultNetworkTimeout = 600;
/// NetworkTimeout as set, or the default when it is missing, not a number or negative.
int ReadNetworkTimeout();
/// The external task-scheduling program; scheduling is left out while it is empty.
inline constexpr std::string_view kTaskSchedulerSetting = "TaskScheduler";

/// Matching through one process-wide regular expression (case-sensitive, "." matches line
/// breaks, "^"/"$" only at the ends of the whole text). A pattern that does not compile raises
/// rtl::ERegExpr. Not re-entrant: take what a result holds before the next call.

/// The whole first match of pattern in text; empty when there is none or text is empty.
std::string RegexMatch(std::string_view text, std::string_view pattern);
/// Replaces list with the whole text of every match, in order.
void RegexMatchAll(std::string_view text, std::string_view pattern, rtl::StringList& list);
/// Replaces list with groups 1 up to the last group that took part in the first match;
/// a group below it that took no part gives an empty item.
void RegexGroups(std::string_view text, std::string_view pattern, rtl::StringList& list);
