#pragma once

#include "convert/options/DataConvertModel.h"

#include <string>

class TDestOptions;

/// A destination item by name, with the name of the source item it belongs to.
struct TReferableItems {
  std::string DestName;
  std::string SourceName;
};

/// What holds the destination items of a set task, and how the set's one destination options
/// are pointed at each of them.
class TDestSetContainOptions : public TDataConvertModel {
public:
  virtual void ConfigDestOptions(TDestOptions& destOptions, const TReferableItems& items) = 0;
  /// The container does not hold an item of that name yet; the base: false.
  virtual bool IsNewItem(const std::string& name) const;
  virtual std::string GetCaption() const = 0;
  /// name with every "\" and "/" made "_".
  virtual std::string ToValidItemName(const std::string& name) const;
};
