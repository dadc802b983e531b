#pragma once

#include "platform/dac/StoredNumber.h"

#include <cstdint>
#include <string>
#include <string_view>

/// Abstract row reader: the converter takes records from it one by one, every value as text.
/// Calling order the converter relies on: GetDescription, Open, GetColumnCount/GetFieldName,
/// GetRecordCount/IsRecordCountEstimated, GotoIndex(0) when the count is above 0, then per
/// record HasNext, Next and IsNullValue or FilteredValue for each column, finally Close.
class TDataReader {
public:
  TDataReader() = default;
  virtual ~TDataReader() = default;
  TDataReader(const TDataReader&) = delete;
  TDataReader& operator=(const TDataReader&) = delete;

  /// 1-based number of the record last loaded by Next; 0 before the first.
  virtual std::int64_t GetRecordIndex() const;
  /// " Row " and the record index, for error texts.
  virtual std::string GetPositionText() const;
  /// The source has a header line of field names.
  virtual bool HasHeader() const;
  /// "DataReader class " + class name + CR LF + " Desc: " + GetDescription().
  virtual std::string GetClassDescription() const;
  /// Opens the source positioned before the first record, record index 0.
  virtual void Open() = 0;
  virtual void Close() = 0;
  /// Opens for a full read.
  virtual void OpenAll();
  /// Opens for a preview of the first rowLimit records; readers that cannot limit read all.
  virtual void OpenFirst(std::int64_t rowLimit);
  /// With index above 0, reads and drops records until the record index reaches it; with 0,
  /// checks that the reader is open and not at its end and sets the record index to 0.
  virtual void GotoIndex(std::int64_t index) = 0;
  virtual bool HasNext() = 0;
  /// Makes the next record the current one and counts it.
  virtual void Next() = 0;
  virtual std::string GetFieldName(int column) const = 0;
  /// The current record's value. The text stays valid until the reader moves again (HasNext,
  /// Next, GotoIndex, Close): a caller that keeps it copies it.
  virtual std::string_view GetValue(int column) = 0;
  /// The value as it is handed to the writer, valid as long as GetValue's.
  virtual std::string_view FilteredValue(int column);
  /// The number the source stored for the current record's value in column when FilteredValue is
  /// exactly that number's text; none when the reader cannot tell (the default).
  virtual dac::StoredNumber FilteredNumber(int column);
  /// The current record holds NULL in column; its text then reads "", which is also the text
  /// of an empty value, so the record loop asks this before it hands the text on.
  virtual bool IsNullValue(int column);
  /// IsNullValue, and for a value that is not NULL FilteredValue and FilteredNumber, in one call:
  /// the record loop reads every value so. Gives whether the value is NULL; value and number are
  /// set only when it is not.
  virtual bool ReadFiltered(int column, std::string_view& value, dac::StoredNumber& number);
  /// -1 when the count is not available.
  virtual std::int64_t GetRecordCount() = 0;
  virtual int GetColumnCount() const = 0;
  virtual bool IsRecordCountEstimated();
  /// One line naming the source, shown in run summaries.
  virtual std::string GetDescription() const = 0;
  /// Full path of this source's rejected-rows file.
  virtual std::string GetBadFileName() const = 0;

protected:
  bool FHasHeader = false;
  std::int64_t FRecordIndex = 0;
};
