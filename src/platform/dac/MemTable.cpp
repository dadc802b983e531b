/*
 * Keeps field definitions and a pool of record storage for the bulk loader. count_ posted records
 * sit at the front of records_, and while editing_ is set, records_[count_] is the record being
 * filled. Append reuses spare storage past count_ and nulls it, Post moves count_ over it, and
 * Empty or Close reset count_ but keep the storage. Changing the fields throws the storage away.
 */
#include "platform/dac/MemTable.h"

#include "platform/rtl/Exception.h"

#include <cctype>

namespace dac {

void MemTable::AddField(std::string name, FieldType type, int size, bool required) {
  if (active_) throw rtl::EDatabaseError("Cannot add fields to an open table");
  // Storage kept from records of the old shape would lack the new field.
  records_.clear();
  FieldDef def;
  def.Name = std::move(name);
  def.DataType = type;
  def.Size = size;
  def.Required = required;
  fields_.push_back(std::move(def));
}

void MemTable::ClearFields() {
  // Close comes first so that active_ is false and no record stays in edit.
  Close();
  fields_.clear();
  records_.clear();
}

int MemTable::FieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const auto& field = fields_[i].Name;
    // The comparison is by ASCII letters in any case, so "name" finds "NAME". With duplicate names
    // the first field wins; -1 means none matched.
    bool same = field.size() == name.size();
    for (std::size_t k = 0; same && k < name.size(); ++k)
      same = std::tolower(static_cast<unsigned char>(field[k])) == std::tolower(static_cast<unsigned char>(name[k]));
    if (same) return static_cast<int>(i);
  }
  return -1;
}

void MemTable::Open() {
  if (fields_.empty()) throw rtl::EDatabaseError("The table has no fields");
  active_ = true;
}

void MemTable::Close() {
  Empty();
  active_ = false;
}

void MemTable::Append() {
  if (!active_) throw rtl::EDatabaseError("The table is not open");
  if (editing_) Post();
  // Storage grows only when no spare record lies past the posted ones; a reused record is nulled
  // on the next line.
  if (count_ == records_.size()) records_.emplace_back(fields_.size());
  for (auto& value : records_[count_]) value.SetNull();
  editing_ = true;
}

void MemTable::Post() {
  if (!editing_) return;
  // Posting counts the edited slot as a record; nothing is copied.
  ++count_;
  editing_ = false;
}

// The slot stays in records_ and is nulled and reused by the next Append.
void MemTable::Cancel() { editing_ = false; }

Value& MemTable::Field(std::size_t index) {
  if (!editing_) throw rtl::EDatabaseError("The table is not in edit mode");
  if (index >= fields_.size()) throw rtl::EDatabaseError("Field index " + std::to_string(index) + " out of range");
  return records_[count_][index];
}

Value& MemTable::FieldByName(std::string_view name) {
  const int index = FieldIndex(name);
  if (index < 0) throw rtl::EDatabaseError("Field '" + std::string(name) + "' not found");
  return Field(static_cast<std::size_t>(index));
}

void MemTable::Empty() {
  // Storage is kept for reuse; only the count and the edit state reset.
  count_ = 0;
  editing_ = false;
}

const std::vector<Value>& MemTable::Record(std::size_t index) const {
  if (index >= count_) throw rtl::EDatabaseError("Record index " + std::to_string(index) + " out of range");
  return records_[index];
}

} // namespace dac
