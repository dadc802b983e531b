#pragma once

#include "convert/dest/DestSetContainOptions.h"
#include "convert/options/DataConvertModel.h"
#include "platform/rtl/StringList.h"

#include <memory>
#include <string>

class TDestOptions;
class TOptionsFactory;

/// The destination items of a task and the current one: one destination options object,
/// pointed at each item in turn.
class TDestSetOptions : public TDataConvertModel {
public:
  /// factory makes the destination options for itemType.
  TDestSetOptions(std::string itemType, const TOptionsFactory& factory);
  ~TDestSetOptions() override;

  /// Makes the named destination item current.
  virtual void SelectItem(const TReferableItems& items) = 0;
  virtual std::string GetCaption() const = 0;

  const std::string ItemType;
  std::unique_ptr<TDestOptions> DestOptions;
  /// What making the current item's destination left different from its source, for the run
  /// to tell once.
  rtl::StringList ItemNotices;
};
