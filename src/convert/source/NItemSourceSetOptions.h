#pragma once

#include "convert/source/SourceSetOptions.h"

#include "platform/rtl/StringList.h"

#include <memory>
#include <string>

class TSourceSetChoiceOptions;

/// A source of N chosen items ("SetTypeNTo1": all into one destination; "SetTypeNToN": each
/// into its own).
class TNItemSourceSetOptions : public TSourceSetOptions {
public:
  TNItemSourceSetOptions(std::string itemType, std::string setType, const TOptionsFactory& factory);
  ~TNItemSourceSetOptions() override;

  /// Points the source options at chosen item index and refreshes them. An N-to-N item starts
  /// with all of its own columns unless the user mapped them; an N-to-1 item keeps the user's
  /// selection by name when its columns differ from the item before.
  void SelectItem(int index) override;
  int GetItemCount() const override;
  std::string GetCaption() const override;
  void Refresh() override;
  /// The choice's keys, then the source options' keys.
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// The choice, then the source options (for N-to-N only when the file holds "MapColumns="),
  /// pointed at the first chosen item and refreshed. A choice without items leaves the source
  /// options untouched.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// Only the choices count: a different column selection alone makes no other set.
  bool IsSame(const TDataConvertModel& other) const override;

  int IndexOfItem(const std::string& name) const;
  const rtl::StringList& GetItems() const;
  std::string GetDefaultDestItemName(const std::string& sourceName) const;
  bool IsNTo1() const { return SetType == "SetTypeNTo1"; }

  const std::string SetType;
  rtl::StringList PreviousColumnNames;
  std::unique_ptr<TSourceSetChoiceOptions> ChoiceOptions;
};
