#pragma once

#include "convert/options/DataConvertModel.h"

#include "formats/DateFormatMatcher.h"
#include "platform/rtl/StringList.h"

#include <memory>
#include <string>

class TClock;
class TDataWriter;

/// One destination item of a task: the destination fields in output order (reader column i goes
/// to field i), with the date format and NULLIF value each field's writer applies, and the
/// writer the item writes through. The concrete destination owns its writers and its date
/// format matcher.
class TDestOptions : public TDataConvertModel {
public:
  ~TDestOptions() override;

  rtl::StringList DestFieldNames;
  /// NameValueLine lines: name=date format, only for fields that keep one.
  rtl::StringList DateFormats;
  /// NameValueLine lines: name=NULLIF value, only for fields that have one.
  rtl::StringList NullIfs;
  rtl::StringList FlaggedFields;
  /// The writer PrepareDataWriter chose; one of the writers the concrete destination owns.
  TDataWriter* DataWriter = nullptr;
  bool IsNToNItem = false;
  bool IsNTo1Item = false;
  bool IsFirstItem = false;
  bool IsLastItem = false;
  /// Set by an item map that has just refreshed the options for the item it configured: the
  /// item's PrepareConvert, which follows at once, reuses what that refresh read from the
  /// destination and only applies the fields chosen since.
  bool RefreshedForItem = false;

  /// Same field names, date formats and NULLIF values in the same order; flags do not count.
  bool IsSame(const TDataConvertModel& other) const override;
  /// The field names the destination offers; none in the base.
  virtual rtl::StringList GetDestFieldNames() const;
  /// Chooses the writer and keeps it in DataWriter; a file name's date macros are expanded at the
  /// time clock reads.
  virtual void PrepareDataWriter(TClock& clock) = 0;
  virtual bool NeedRefreshAfterNTo1First() const { return false; }
  /// Column names of a later item of an N-to-1 run; nothing in the base.
  virtual void RefreshAfterNTo1First(const rtl::StringList& columnNames);
  /// Whether the item moves any rows.
  virtual bool NeedConvertData() const { return true; }
  virtual std::string GetCaption() const = 0;
  virtual std::string GetItemName() const = 0;
  /// Every offered field, with "auto detect" as date format where the field takes one.
  virtual void AddAllFieldsAutoDetect() = 0;
  /// Applies the destination fields to what the last Refresh read; the base refreshes again.
  virtual void ApplyDestFields() { Refresh(); }

  /// The session file the task is stored in, for destinations that must not overwrite it; the
  /// base keeps nothing.
  virtual void SetSessionFileName(const std::string&) {}

  /// Refresh (or, after RefreshedForItem, ApplyDestFields), then PrepareDataWriter.
  void PrepareConvert(TClock& clock);
  void ClearDestItems();
  /// Appends the field; its date format is kept only when the matcher takes one for the field.
  void AddDestItem(const TDestItemInfo& item);
  /// Appends the field with its date format as it is (for fields read back from a session).
  void AddDestItemRaw(const TDestItemInfo& item);
  int GetDestFieldCount() const { return DestFieldNames.Count(); }
  const std::string& GetDestFieldName(int index) const { return DestFieldNames[index]; }
  std::string GetDateFormat(int index) const;
  std::string GetNullIf(int index) const;
  /// The field is in FlaggedFields, letter case ignored.
  bool IsFlagged(int index) const;
  /// What decides which fields take a date format and offers the formats; null when the
  /// destination has none.
  TDateFormatMatcher* GetDateFormatMatcher() const { return DateFormatMatcher.get(); }

protected:
  /// Set by the concrete destination; decides which fields keep a date format.
  std::unique_ptr<TDateFormatMatcher> DateFormatMatcher;

private:
  void AddItem(const TDestItemInfo& item, bool keepDateFormat);
};
