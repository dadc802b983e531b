#pragma once

#include "convert/options/DataConvertModel.h"

#include "platform/rtl/StringList.h"

#include <string>

class TSourceOptions;

/// The chosen items behind a source set of several items, and how the set's one source options
/// are pointed at each of them.
class TSourceSetChoiceOptions : public TDataConvertModel {
public:
  virtual std::string GetFirstItemName() const = 0;
  virtual int GetItemCount() const = 0;
  /// Points sourceOptions at the index-th chosen item.
  virtual void ConfigSourceOptions(TSourceOptions& sourceOptions, int index) const = 0;
  /// Position of name among the chosen items, letter case ignored; -1 when absent.
  virtual int IndexOfItem(const std::string& name) const = 0;
  virtual const rtl::StringList& GetItems() const = 0;
  virtual std::string GetCaption() const = 0;
  /// The destination name a source item gets by default: its own name.
  virtual std::string GetDefaultDestItemName(const std::string& sourceName) const { return sourceName; }
};
