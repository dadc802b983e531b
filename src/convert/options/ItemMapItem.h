#pragma once

#include <memory>
#include <string>
#include <vector>

/// One pair of an N-to-N task.
class TItemMapItem {
public:
  /// The pair is converted.
  bool Selected = true;
  std::string SourceName;
  /// The destination table, or "To Be Created" for a table named after its source.
  std::string DestName;

  /// Same Selected and SourceName; DestName counts only when this pair has one.
  bool IsSameItem(const TItemMapItem& other) const;
};

/// The pairs of an N-to-N task in the order they were listed.
using TItemMapItems = std::vector<std::unique_ptr<TItemMapItem>>;
