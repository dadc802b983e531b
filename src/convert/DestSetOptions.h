#pragma once

#include "convert/DataConvertModel.h"
#include "convert/DestSetContainOptions.h"

#include <memory>
#include <string>

class TDestOptions;

/// The destination items of a task and the current one: one destination options object,
/// pointed at each item in turn.
class TDestSetOptions : public TDataConvertModel {
public:
  /// The published factory makes the destination options for itemType.
  explicit TDestSetOptions(std::string itemType);
  ~TDestSetOptions() override;

  /// Makes the named destination item current.
  virtual void SelectItem(const TReferableItems& items) = 0;
  virtual std::string GetCaption() const = 0;

  const std::string ItemType;
  std::unique_ptr<TDestOptions> DestOptions;
};

/// A destination of exactly one item.
class T1ItemDestSetOptions : public TDestSetOptions {
public:
  using TDestSetOptions::TDestSetOptions;

  void SelectItem(const TReferableItems&) override {}
  std::string GetCaption() const override;
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// Loads the destination options and refreshes them at once.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsSame(const TDataConvertModel& other) const override;
};

/// N destination items inside a container. Only the container is stored: the destination
/// options are rebuilt from it for every item.
class TNItemDestSetOptions : public TDestSetOptions {
public:
  explicit TNItemDestSetOptions(std::string itemType);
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
