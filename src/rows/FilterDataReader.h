#pragma once

#include "rows/DataReader.h"

/// Decorator that forwards every operation to an inner reader, which it does not own.
/// OpenAll, OpenFirst and IsRecordCountEstimated keep the base behaviour (the first two call
/// this decorator's Open, which forwards).
class TFilterDataReader : public TDataReader {
public:
  explicit TFilterDataReader(TDataReader& inner);

  std::int64_t GetRecordIndex() const override;
  std::string GetPositionText() const override;
  bool HasHeader() const override;
  /// "FilterDataReader class " + class name + CR LF + " " + the inner class description.
  std::string GetClassDescription() const override;
  void Open() override;
  void Close() override;
  void GotoIndex(std::int64_t index) override;
  bool HasNext() override;
  void Next() override;
  std::string GetFieldName(int column) const override;
  std::string_view GetValue(int column) override;
  std::string_view FilteredValue(int column) override;
  dac::StoredNumber FilteredNumber(int column) override;
  bool IsNullValue(int column) override;
  bool ReadFiltered(int column, std::string_view& value, dac::StoredNumber& number) override;
  std::int64_t GetRecordCount() override;
  int GetColumnCount() const override;
  std::string GetDescription() const override;
  std::string GetBadFileName() const override;

  /// The first reader down the chain of decorators that is not one.
  TDataReader& GetInnermostReader();

protected:
  TDataReader& Inner() const noexcept { return *FInner; }

private:
  TDataReader* FInner;
};
