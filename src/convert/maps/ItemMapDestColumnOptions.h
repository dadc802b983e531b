#pragma once

#include "convert/options/DataConvertModel.h"
#include "convert/options/ItemMapItem.h"

#include "platform/rtl/StringList.h"

#include <string>

class TDestSetOptions;
class TSourceSetOptions;

/// The destination side of an N-to-N item map: the destination item of each pair, made when it
/// is missing, and the column mapping of each pair. The base stores nothing and maps nothing.
class TItemMapDestColumnOptions : public TDataConvertModel {
public:
  void SaveToFile(const std::string&, const std::string&) const override {}
  void LoadFromFile(const std::string&, const std::string&) override {}
  bool IsSame(const TDataConvertModel&) const override { return true; }

  /// The fields-map string stored for a source item; none in the base.
  virtual std::string GetFieldsMap(const std::string& sourceName) const;
  virtual void SetFieldsMap(const std::string& sourceName, const std::string& fieldsMap);
  /// Points the current source and destination options at the column mapping of a source item.
  virtual void ConfigFieldsMap(const std::string& sourceName);
  /// The destination item of that name for the run's item item, made when it does not exist;
  /// the name it has.
  virtual std::string EnsureDestItem(int item, const std::string& destName);
  /// Runs after the item of pair index was converted.
  virtual void AfterConvertOne(int index);
  /// How many items after the current one may have their destinations made beside its copy;
  /// none in the base.
  virtual int ItemsAhead() const;
  /// The destination of a later item, not made yet, may be described now from the source item of
  /// that name, to be made beside the copy of the current item; nothing in the base.
  virtual void PrepareNextDestItem(int item, const std::string& sourceName, const std::string& destName);
  /// The current item's destination is ready: the later item's one prepared may be made now,
  /// when it is still to be made under destName (empty: it is not); nothing in the base.
  virtual void SendNextDestItem(int item, const std::string& destName);
  /// The run's items are over: whatever was made ahead for an item that did not come is undone.
  virtual void EndItems();
  /// The destination items that exist; none in the base.
  virtual void GetDestItemNames(rtl::StringList& names) const;
  /// name as the destination would make it.
  virtual std::string NormalizeItemName(const std::string& name) const;
  /// The destination of pair index.
  virtual std::string GetDestItemName(int index) const = 0;

  void SetSourceSetOptions(TSourceSetOptions* sourceSet) { SourceSetOptions = sourceSet; }
  void SetDestSetOptions(TDestSetOptions* destSet) { DestSetOptions = destSet; }

  /// The item map's pairs; not owned.
  TItemMapItems* Items = nullptr;
  /// The task's sets, handed over by the item map; not owned.
  TSourceSetOptions* SourceSetOptions = nullptr;
  TDestSetOptions* DestSetOptions = nullptr;
};
