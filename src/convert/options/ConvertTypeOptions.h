#pragma once

#include "convert/options/ConvertType.h"
#include "convert/options/DataConvertModel.h"

#include <memory>
#include <string>
#include <string_view>

/// The task's convert type (a TConvertType, or the item types joined by "To") and the item types
/// of its two sides: the text before the first "To" is the source's, the text after it the
/// destination's. The shape of the task follows from them.
class TConvertTypeOptions : public TDataConvertModel {
public:
  TConvertTypeOptions() = default;
  /// The item types are taken from convertType's text; a text without "To" gives empty ones.
  explicit TConvertTypeOptions(TConvertTypeChoice convertType);

  TConvertTypeChoice ConvertType;
  std::string SourceType;
  std::string DestType;
  /// How the source is stored; the system leaves it empty, a value read from a file is kept.
  std::string SourceStoreType;

  /// Writes "ConvertType", "SourceType", "DestType" and "SourceStoreType" in this order.
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// Reads the four keys; a missing key reads as empty.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// All four fields equal, letter case counting.
  bool IsSame(const TDataConvertModel& other) const override;

  /// A copy whose empty item types are taken from ConvertType.
  std::unique_ptr<TConvertTypeOptions> Clone() const;
  /// Neither side is a set.
  bool Is1To1() const;
  /// Only the source is a set.
  bool IsNTo1() const;
  /// Both sides are sets.
  bool IsNToN() const;
  /// "ConvertType: %s, SourceType: %s, DestType: %s, SourceStoreType: %s".
  std::string AsString() const;

  /// The convert-type options stored in the file's detected section, or nothing when no section
  /// is detected or either item type is empty there.
  static std::unique_ptr<TConvertTypeOptions> LoadFromSessionFile(const std::string& fileName);
  /// "Load", "Unload", "Import", "Export" or "Convert": the first of them, in this order, that
  /// the file holds as a section header (letter case ignored); empty when it holds none.
  static std::string DetectSection(const std::string& fileName);
  /// The destination item type of an older file's "Unload" section: "DestType", or "FileType"
  /// when that is empty or "SelectFile"; "CSV" in any letter case gives "Txt".
  static std::string GetLegacyDestType(const std::string& fileName);
};

/// The type contains "Set".
bool IsSetType(std::string_view type);
/// The member type of a set type (the text before the first "Set"); other types unchanged.
std::string StripSetSuffix(std::string_view type);
/// "tables" for "TableSet", "collections" for "MongoCollectionSet", "files" for every other type.
std::string GetItemNoun(std::string_view type);
/// GetItemNoun gives "files".
bool IsFileSetType(std::string_view type);
