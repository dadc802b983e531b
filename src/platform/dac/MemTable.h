#pragma once

#include "platform/dac/FieldDef.h"
#include "platform/dac/Value.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dac {

/// An in-memory table that feeds the bulk loader: field definitions, then records filled
/// one at a time. Append begins a record (all fields NULL) and Post stores it; a record
/// begun but never posted is not part of the table. Storage of emptied records is reused.
class MemTable {
public:
  void AddField(std::string name, FieldType type, int size = 0, bool required = false);
  void ClearFields();
  const std::vector<FieldDef>& Fields() const { return fields_; }
  int FieldIndex(std::string_view name) const;

  void Open();
  /// Drops every record; the field definitions stay.
  void Close();
  bool Active() const { return active_; }

  /// Posts a record being edited, then begins a new one.
  void Append();
  void Post();
  void Cancel();
  bool Editing() const { return editing_; }
  /// A field of the record being edited.
  Value& Field(std::size_t index);
  Value& FieldByName(std::string_view name);

  /// Removes every record, the one being edited included.
  void Empty();
  std::size_t RecordCount() const { return count_; }
  const std::vector<Value>& Record(std::size_t index) const;

private:
  std::vector<FieldDef> fields_;
  std::vector<std::vector<Value>> records_;
  std::size_t count_ = 0;
  bool editing_ = false;
  bool active_ = false;
};

} // namespace dac
