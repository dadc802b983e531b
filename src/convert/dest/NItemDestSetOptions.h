#pragma once

#include "convert/dest/DestSetContainOptions.h"
#include "convert/dest/DestSetOptions.h"

#include <memory>
#include <string>

/// N destination items inside a container. Only the container is stored: the destination
/// options are rebuilt from it for every item.
class TNItemDestSetOptions : public TDestSetOptions {
public:
  TNItemDestSetOptions(std::string itemType, const TOptionsFactory& factory);
  ~TNItemDestSetOptions() override;

  /// The container configures the destination options for the item named first; then they are refreshed.
  void SelectItem(const TReferableItems& items) override;
  std::string GetCaption() const override;
  void Refresh() override;
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsSame(const TDataConvertModel& other) const override;

  std::unique_ptr<TDestSetContainOptions> ContainOptions;
};
