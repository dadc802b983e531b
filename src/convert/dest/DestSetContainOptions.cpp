/*
 * Base defaults for destination containers: no name counts as new, and path separators in item
 * names become underscores.
 */
#include "convert/dest/DestSetContainOptions.h"

#include <algorithm>

bool TDestSetContainOptions::IsNewItem(const std::string&) const { return false; }

std::string TDestSetContainOptions::ToValidItemName(const std::string& name) const {
  std::string valid = name;
  // For example, "a/b\c" becomes "a_b_c".
  std::replace_if(
      valid.begin(), valid.end(), [](char c) { return c == '\\' || c == '/'; }, '_');
  return valid;
}
