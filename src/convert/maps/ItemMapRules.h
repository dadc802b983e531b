#pragma once

#include "platform/rtl/StringList.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rules of the item-map page, kept apart from its window: which destination table each
// source item is proposed, and the checks before Next.

/// The destination text of a pair whose table the run creates, named after its source.
inline constexpr std::string_view kToBeCreated = "To Be Created";

/// The destination is "To Be Created" (any letter case) or empty.
bool IsToBeCreated(std::string_view destName);

/// The two names a source item may have in the destination.
struct TItemProposalNames {
  /// The name "To Be Created" writes into (the source name made valid).
  std::string ValidName;
  /// The source name as a new table's name is cleaned.
  std::string CleanName;
};

/// One proposal per entry of names: a table of destItems, "To Be Created" when no table fits, or
/// empty when the choice is the user's (several tables match ignoring case, or the table fitting
/// best went to another row). Candidates, best first: a table spelled exactly like ValidName,
/// one spelled exactly like CleanName, the only table matching either ignoring case. Tables are
/// given out best match first, each to one row; tables in taken belong to rows already paired.
std::vector<std::string> ProposeDestItems(const std::vector<TItemProposalNames>& names,
                                          const rtl::StringList& destItems, const rtl::StringList& taken);

/// One row of the item map as the page holds it.
struct TItemMapRow {
  /// The Include cell: "1", "0" or empty.
  std::string Include;
  std::string SourceName;
  std::string DestName;
};

/// What the item-map check asks of the task.
struct TItemMapCheckContext {
  /// The destination column is shown (not a set of files).
  bool DestShown = true;
  /// The destination names an existing item.
  std::function<bool(const std::string&)> IsExistingItem;
  /// The fields map stored for a source item.
  std::function<std::string(const std::string&)> FieldsMapOf;
  /// The name the run writes into for a destination name.
  std::function<std::string(const std::string&)> ToValidItemName;
};

/// Why the page cannot go on: the message and the 0-based row to show, -1 for none.
struct TItemMapFailure {
  std::string Message;
  int Row = -1;
};

/// The page's check, first failure only: something is included; every included row names its
/// source and destination; a pair into an existing item has a valid stored fields map; no two
/// included rows write into the same item ("To Be Created" standing for the source name, every
/// name compared as the run makes it valid).
std::optional<TItemMapFailure> ValidateItemMap(const std::vector<TItemMapRow>& rows,
                                               const TItemMapCheckContext& context);
