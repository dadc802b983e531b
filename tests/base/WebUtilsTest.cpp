/*
 * Checks the URL helpers and the version format. A file name is the text after the last slash,
 * even when that slash sits inside a query. Percent-encoding keeps only letters, digits and "-._~"
 * and encodes UTF-8 byte by byte. A version is only digit groups joined by single dots, with no
 * sign, space or trailing text.
 */
#include "base/VersionNumber.h"
#include "base/web/WebUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(WebUtils, ExtractUrlFileNameTakesTheTextAfterTheLastSlash) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://example.org/files/data.csv", "data.csv"},
      {"https://example.org/files/", ""},
      {"data.csv", "data.csv"},
      {"", ""},
      {"https://example.org/a?b=c/d.txt", "d.txt"},
  };
  for (const auto& [url, name] : cases) EXPECT_EQ(ExtractUrlFileName(url), name) << url;
}

TEST(WebUtils, UrlEncodeKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(UrlEncode("Linux64-4.2_x~"), "Linux64-4.2_x~");
  EXPECT_EQ(UrlEncode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
}

TEST(VersionNumber, OnlyDigitGroupsSeparatedBySingleDotsAreVersions) {
  for (const char* good : {"4", "4.2", "04.02.002.220321"}) EXPECT_TRUE(IsVersionNumber(good)) << good;
  for (const char* bad : {"", ".", "4.", ".4", "4..2", "4.2,", "4.3beta", " 4.3", "-4", "+4", "4,2"})
    EXPECT_FALSE(IsVersionNumber(bad)) << bad;
}

} // namespace
