#pragma once

#include <string>
#include <string_view>
#include <vector>

/// A reusable buffer of records, each holding one text per column and whether it is NULL. Clear keeps the records
/// and their strings, so a buffer refilled batch after batch does not allocate again. A value may also be
/// borrowed: the record then refers to bytes its caller holds instead of a copy of them.
class TRecordList {
public:
  TRecordList() = default;

  void SetColumnCount(int count) { FColumnCount = count; }
  int GetColumnCount() const noexcept { return FColumnCount; }
  /// Forgets every record; their storage stays for reuse.
  void Clear() noexcept { FIndex = -1; }
  int GetCount() const noexcept { return FIndex + 1; }

  /// Forgets the first count records; the others move to the front, in order. Their storage stays
  /// for reuse.
  void DropFirst(int count);
  /// Starts a new current record of empty values.
  void Append();
  /// Empties the current record again, for a record that was begun but never finished.
  void ResetRecord();
  /// Starts the record that follows the first `finished` ones: a record begun after them but
  /// never finished is emptied and taken again, else a new one is appended.
  void StartRecordAfter(int finished);
  /// Sets a value of the current record. Raises "TRecordList RecordIndex out of range" when
  /// there is no current record and "TRecordList FieldIndex out of range" for a column the
  /// record does not have. Gives the value as the record holds it.
  const std::string& SetValue(int column, std::string value);
  /// SetValue of a copy, made in the storage the record keeps for the column where it is small.
  const std::string& AssignValue(int column, std::string_view value);
  /// Sets a value of the current record to bytes the caller keeps valid and unchanged for as long as
  /// the record is read, without copying them; raises as SetValue does. Gives the value.
  std::string_view BorrowValue(int column, std::string_view value);
  /// Makes a value of the current record NULL (its text reads ""); raises as SetValue does.
  void SetNull(int column);
  bool IsNull(int record, int column) const;
  std::string_view GetValue(int record, int column) const;
  std::vector<std::string_view> GetRecord(int record) const;
  /// The bytes of the record's values together.
  std::size_t GetRecordBytes(int record) const;

private:
  void CheckRecord(int record) const;
  /// Checks that the current record exists and has the column.
  void CheckColumn(int column) const;

  /// What a record's value is besides its text.
  enum TValueState : char { vsHeld, vsNull, vsBorrowed };

  int FIndex = -1;
  int FColumnCount = 0;
  std::vector<std::vector<std::string>> FRecords;
  /// Per record, one state per column.
  std::vector<std::vector<char>> FStates;
  /// Per record, the borrowed values by column; sized only once a record borrows.
  std::vector<std::vector<std::string_view>> FBorrowed;
};
