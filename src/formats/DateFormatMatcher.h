#pragma once

#include "formats/DateFormatParser.h"
#include "formats/SampleTypes.h"
#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>

class TTableStruct;

/// One destination field entry of the destination options.
struct TDestItemInfo {
  std::string Name;
  std::string DateFormat;
  std::string NullIf;
  bool Flag = false;
};

/// Empties Name, DateFormat and NullIf and clears Flag.
void ClearDestItemInfo(TDestItemInfo& item);

/// Answers, for one destination column, whether it takes a date format and which format the
/// sample rows suggest, and supplies the formats offered in the field-mapping grids.
class TDateFormatMatcher {
public:
  /// parser is not owned and may be null.
  explicit TDateFormatMatcher(TDateFormatParser* parser = nullptr) : FParser(parser) {}
  virtual ~TDateFormatMatcher() = default;
  TDateFormatMatcher(const TDateFormatMatcher&) = delete;
  TDateFormatMatcher& operator=(const TDateFormatMatcher&) = delete;

  /// The suggested format of a date column; empty for a column that takes none.
  std::string GetColumnDateFormat(std::string_view name, int columnIndex, const TSampleRows& samples);
  /// "Auto Detect" and the kind's DB formats; empty without a parser.
  rtl::StringList GetFormatList();
  /// The destination field takes a date format.
  virtual bool IsDateField(std::string_view) { return false; }

protected:
  virtual TDateFormatParser* GetParser() { return FParser; }
  virtual std::string MatchFormat(int columnIndex, const TSampleRows& samples);
  virtual bool IsEnabled() { return false; }

private:
  TDateFormatParser* FParser;
};

/// File destinations: every column may take a date format, one its samples show as a date.
class TFileDateFormatMatcher : public TDateFormatMatcher {
public:
  /// tableStruct is not owned.
  explicit TFileDateFormatMatcher(TTableStruct& tableStruct) : FTableStruct(tableStruct) {}

protected:
  TDateFormatParser* GetParser() override;
  std::string MatchFormat(int columnIndex, const TSampleRows& samples) override;
  bool IsEnabled() override { return true; }
  bool IsDateField(std::string_view) override { return true; }

private:
  TTableStruct& FTableStruct;
};

/// Database tables: only columns of a date type take a date format.
class TTableDateFormatMatcher : public TDateFormatMatcher {
public:
  /// tableStruct is not owned.
  explicit TTableDateFormatMatcher(TTableStruct& tableStruct) : FTableStruct(tableStruct) {}

protected:
  TDateFormatParser* GetParser() override;
  bool IsEnabled() override { return true; }
  /// Raises for a name without a field type.
  bool IsDateField(std::string_view name) override;

private:
  TTableStruct& FTableStruct;
};
