/*
 * Rules of the item-map page. ProposeDestItems ranks destination tables for each source item in
 * three passes and gives each table to one row. ValidateItemMap walks the rows and reports the
 * first thing that stops the page, checking an existing destination's stored fields map through
 * ValidateFieldsMapString.
 */
#include "convert/maps/ItemMapRules.h"

#include "convert/maps/FieldsMapper.h"
#include "platform/rtl/Convert.h"

#include <algorithm>
#include <exception>

namespace {

// Both markers are negative, so they never clash with a list index.
constexpr int kNoTable = -1;
/// Several tables match ignoring case: none is proposed.
constexpr int kAmbiguous = -2;

int IndexOfExact(const rtl::StringList& items, const std::string& name) {
  for (int k = 0; k < items.Count(); ++k)
    if (items[k] == name) return k;
  return kNoTable;
}

// A table matching both names counts once; a second matching table gives kAmbiguous.
int OnlyCaseMatch(const rtl::StringList& items, const TItemProposalNames& names) {
  int found = kNoTable;
  for (int k = 0; k < items.Count(); ++k) {
    if (!rtl::SameText(items[k], names.ValidName) && !rtl::SameText(items[k], names.CleanName)) continue;
    if (found != kNoTable) return kAmbiguous;
    found = k;
  }
  return found;
}

std::string RowNumber(int row) { return std::to_string(row + 1); }

} // namespace

bool IsToBeCreated(std::string_view destName) { return destName.empty() || rtl::SameText(destName, kToBeCreated); }

std::vector<std::string> ProposeDestItems(const std::vector<TItemProposalNames>& names,
                                          const rtl::StringList& destItems, const rtl::StringList& taken) {
  using Candidate = std::function<int(const TItemProposalNames&)>;
  const std::vector<Candidate> ranks = {
      [&](const TItemProposalNames& n) { return IndexOfExact(destItems, n.ValidName); },
      [&](const TItemProposalNames& n) { return IndexOfExact(destItems, n.CleanName); },
      [&](const TItemProposalNames& n) { return OnlyCaseMatch(destItems, n); },
  };
  // Tables already paired with other rows start as given, so they are never proposed again.
  std::vector<bool> given(static_cast<std::size_t>(destItems.Count()), false);
  for (int k = 0; k < destItems.Count(); ++k)
    given[static_cast<std::size_t>(k)] = IndexOfExact(taken, destItems[k]) >= 0;

  std::vector<std::string> proposals(names.size(), std::string(kToBeCreated));
  std::vector<bool> settled(names.size(), false);
  // Each rank runs over all rows before the next, so an exact match anywhere beats a looser match
  // in an earlier row. Example: rows A and B with table "t", where A matches only ignoring case
  // and B exactly: pass one gives "t" to B, and pass three finds it given and leaves A empty.
  for (const Candidate& candidate : ranks) {
    for (std::size_t row = 0; row < names.size(); ++row) {
      if (settled[row]) continue;
      const int k = candidate(names[row]);
      if (k == kNoTable) continue;
      settled[row] = true;
      // A row settled on an ambiguous or given table ends empty rather than "To Be Created", and
      // later passes skip it.
      if (k == kAmbiguous || given[static_cast<std::size_t>(k)]) {
        proposals[row].clear();
        continue;
      }
      given[static_cast<std::size_t>(k)] = true;
      proposals[row] = destItems[k];
    }
  }
  return proposals;
}

std::optional<TItemMapFailure> ValidateItemMap(const std::vector<TItemMapRow>& rows,
                                               const TItemMapCheckContext& context) {
  const int count = static_cast<int>(rows.size());
  const auto row = [&rows](int index) -> const TItemMapRow& { return rows[static_cast<std::size_t>(index)]; };
  // Include is compared as text: only "1" counts as included here.
  if (std::none_of(rows.begin(), rows.end(), [](const TItemMapRow& r) { return r.Include == "1"; }))
    return TItemMapFailure{"please select map items", -1};
  for (int i = 0; i < count; ++i) {
    const TItemMapRow& r = row(i);
    if (r.Include != "1") continue;
    if (r.SourceName.empty()) return TItemMapFailure{"please select Source Item at " + RowNumber(i), i};
    if (!context.DestShown) continue;
    if (r.DestName.empty()) return TItemMapFailure{"please select Destination Item at " + RowNumber(i), i};
    // Only pairs into existing items have stored maps to check; a parse error becomes the message.
    if (IsToBeCreated(r.DestName) || !context.IsExistingItem(r.DestName)) continue;
    std::string message;
    try {
      message = ValidateFieldsMapString(context.FieldsMapOf(r.SourceName));
    } catch (const std::exception& e) {
      message = e.what();
    }
    if (!message.empty())
      return TItemMapFailure{message + " at " + RowNumber(i) + " - " + r.SourceName + " - " + r.DestName, i};
  }
  // Without a destination column there are no destination names, so duplicates are not checked.
  if (!context.DestShown) return std::nullopt;
  const auto target = [&](int index) {
    const TItemMapRow& r = row(index);
    return context.ToValidItemName(IsToBeCreated(r.DestName) ? r.SourceName : r.DestName);
  };
  for (int i = 0; i < count; ++i) {
    // Here any Include other than "0", empty included, takes part in the duplicate check.
    if (row(i).Include == "0") continue;
    for (int j = 0; j < count; ++j) {
      // Example: row 0 is "To Be Created" from source "Orders" and row 2 names "Orders"; when
      // ToValidItemName gives the same text for both, the message names #3 against #1 and row 2 is
      // shown.
      if (j == i || row(j).Include == "0" || target(i) != target(j)) continue;
      return TItemMapFailure{"Destination item #" + RowNumber(j) + " should not same as Destination item #" +
                                 RowNumber(i) + " please change it.",
                             j};
    }
  }
  return std::nullopt;
}
