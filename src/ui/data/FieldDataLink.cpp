/*
 * Links a field editor to one named column of a DataSource's current row and keeps a single
 * pending edit apart from the model. While not editing, Value reads the model at the source's row.
 * Edit checks that the row can be changed and copies that value, SetValue replaces the copy, and
 * Post writes it with ApplyRow only when it differs from what is stored. Cancel and SetSource drop
 * the copy, and EditingChanged reports each start and end.
 */
#include "ui/data/FieldDataLink.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "ui/data/DataSource.h"
#include "ui/data/QueryTableModel.h"

FieldDataLink::FieldDataLink(QObject* parent) : QObject(parent) {}

void FieldDataLink::SetSource(DataSource* source) {
  // An edit begun on one source is dropped, never posted to another.
  if (editing_) Cancel();
  source_ = source;
}

// Any model with a non-empty ReadOnlyReason makes the link read-only.
bool FieldDataLink::ReadOnly() const { return readOnly_ || !source_ || !source_->Model().ReadOnlyReason().empty(); }

int FieldDataLink::Column() const {
  if (!source_) return -1;
  const auto& fields = source_->Model().Fields();
  // The column is looked up by name on every call, with rtl::SameText, and the first match wins.
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (rtl::SameText(fields[i].Name, fieldName_)) return static_cast<int>(i);
  return -1;
}

const dac::FieldDef* FieldDataLink::Field() const {
  const int column = Column();
  return column < 0 ? nullptr : &source_->Model().Fields()[static_cast<std::size_t>(column)];
}

std::optional<std::string> FieldDataLink::Value() const {
  // While editing, the copy is returned even when it is NULL.
  if (editing_) return value_;
  const int column = Column();
  if (column < 0 || source_->Row() < 0) return std::nullopt;
  return source_->Model().Value(source_->Row(), column);
}

void FieldDataLink::Edit() {
  if (editing_) return;
  if (!source_ || Column() < 0 || source_->Row() < 0) throw rtl::EUserError("No field to edit.");
  if (readOnly_) throw rtl::EUserError("The field is read-only.");
  RowEditor* editor = source_->Model().Editor();
  if (!editor) throw rtl::EUserError(source_->Model().ReadOnlyReason());
  // The key check may have to read the rest of the result first; the grid is told of those rows.
  source_->Model().FetchAll();
  if (!editor->CanEdit()) throw rtl::EUserError(editor->ReadOnlyReason());
  // The copy starts as the stored value, so an unchanged Post writes nothing.
  value_ = Value();
  editing_ = true;
  emit EditingChanged(true);
}

void FieldDataLink::SetValue(std::optional<std::string> value) {
  // When Edit raises, the new value is dropped and no edit is begun.
  Edit();
  value_ = std::move(value);
}

void FieldDataLink::Post() {
  if (!editing_) return;
  const int row = source_->Row();
  const auto stored = source_->Model().Value(row, Column());
  // An edit that ends with the value it began with writes nothing.
  if (value_ != stored) source_->Model().ApplyRow(row, {{static_cast<std::size_t>(Column()), value_}});
  editing_ = false;
  value_.reset();
  emit EditingChanged(false);
}

void FieldDataLink::Cancel() {
  if (!editing_) return;
  editing_ = false;
  value_.reset();
  emit EditingChanged(false);
}
