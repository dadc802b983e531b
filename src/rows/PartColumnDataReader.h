#pragma once

#include "rows/FilterDataReader.h"

#include "platform/rtl/StringList.h"

/// Exposes a chosen, reordered subset of the inner reader's columns. Entry i of the index list
/// is the inner column (0-based, decimal text) behind exposed column i; "-1" is a column with
/// no source, whose name and values are empty. Neither the inner reader nor the list is owned.
class TPartColumnDataReader : public TFilterDataReader {
public:
  TPartColumnDataReader(TDataReader& inner, const rtl::StringList& columnIndexes);

  /// These raise rtl::EConvertError when the entry is not an integer.
  std::string GetFieldName(int column) const override;
  std::string_view GetValue(int column) override;
  std::string_view FilteredValue(int column) override;
  dac::StoredNumber FilteredNumber(int column) override;
  /// A column without a source column reads the empty text, never NULL.
  bool IsNullValue(int column) override;
  bool ReadFiltered(int column, std::string_view& value, dac::StoredNumber& number) override;
  int GetColumnCount() const override;
  bool IsRecordCountEstimated() override;

private:
  /// The inner column behind an exposed column; -1 for none.
  int InnerColumn(int column) const;

  const rtl::StringList* FColumnIndexes;
};
