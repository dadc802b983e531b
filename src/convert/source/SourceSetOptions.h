#pragma once

#include "convert/options/DataConvertModel.h"

#include "platform/rtl/StringList.h"

#include <memory>
#include <string>

class TOptionsFactory;
class TSourceOptions;

/// The source items of a task and the current one: one source options object, pointed at each
/// item in turn.
class TSourceSetOptions : public TDataConvertModel {
public:
  /// factory makes the source options for itemType.
  TSourceSetOptions(std::string itemType, const TOptionsFactory& factory);
  ~TSourceSetOptions() override;

  /// Makes the index-th item current.
  virtual void SelectItem(int index) = 0;
  virtual int GetItemCount() const = 0;
  virtual std::string GetCaption() const = 0;

  const std::string ItemType;
  std::unique_ptr<TSourceOptions> SourceOptions;
};
