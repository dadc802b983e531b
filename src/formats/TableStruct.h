#pragma once

#include "base/log/Clock.h"
#include "formats/DateFormatParser.h"
#include "formats/FieldTypeDictionary.h"
#include "formats/LoadType.h"
#include "formats/SampleTypes.h"
#include "platform/rtl/StringList.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

/// The columns of one source or destination: the fields that take part with their types, the
/// date format and NULLIF value of each destination field, the columns detected as floating
/// point, and the destination table with its load type and update key. It owns the date format
/// parser of its database kind and fills date formats and field types from sample rows.
/// Name lists match names ignoring letter case.
class TTableStruct {
public:
  /// Every date format parser it makes reads the time of conversion from clock (not owned),
  /// which outlives the structure.
  explicit TTableStruct(TClock& clock = SystemClock());
  virtual ~TTableStruct();
  TTableStruct(const TTableStruct&) = delete;
  TTableStruct& operator=(const TTableStruct&) = delete;

  /// Schema, table name and update key emptied, load type Replace, every list emptied; the
  /// kind and its parser stay.
  void Clear();
  const std::string& DBType() const { return FDBType; }
  /// A new kind gets its own date format parser; the same kind keeps the present one.
  void SetDBType(std::string_view kind);
  void SetFieldNames(const rtl::StringList& names) { FieldNames = names; }
  TDateFormatParser& DateFormatParser() const { return *FDateFormatParser; }

  /// One NameValueLine per field name, in order: name "=" the type's name, or nothing after "="
  /// for a name without a type.
  rtl::StringList GetFieldTypes() const;
  /// The field's type is a date or time type; raises for a name without a type.
  bool IsDateField(std::string_view name) const;
  /// Some destination field asks for its date format to be detected from samples.
  bool NeedReadSourceSample() const;

  /// Each "auto detect" date format becomes the DB format detected in its field's column.
  void ReadSourceSample(const TSampleRows& samples);
  /// Date formats and float columns of every field, for file output.
  void ReadSourceSampleForToFile(const TSampleRows& samples);
  /// Field types from samples: memo, then date, integer, large integer, float, else string.
  void ReadSourceSampleForFieldTypes(const TSampleRows& samples);

  /// name=date format per destination field: a generic format, a DB format or "auto detect".
  rtl::StringList DateFormats;
  /// name=NULLIF value per destination field.
  rtl::StringList NullIfs;
  /// Fields whose samples are all floating-point numbers (file output only).
  rtl::StringList FloatFields;
  /// Every field of the table or query in result order.
  rtl::StringList TableFieldNames;
  /// name=column type text from the schema dictionary, as NameValueLine lines.
  rtl::StringList FieldDBTypes;
  TFieldTypeDictionary FieldTypes;
  /// name=size of the fields whose size is known: characters of text, bytes of binary data.
  rtl::StringList FieldSizes;
  /// The fields that take part, in column order: position i is sample column i.
  rtl::StringList FieldNames;
  std::string Schema;
  std::string TableName;
  /// Append, which empties nothing, until the structure is cleared.
  TLoadType LoadType = TLoadType::Append;
  std::string UpdateKey;
  /// The update key is the table's primary key or a unique index of that column alone: an update
  /// by it matches one row at most.
  bool UpdateKeyUnique = false;
  /// The writes of rows with different update keys never clash with each other, so they may be
  /// applied in any order: for Update, no unique key of the table but the update key's holds a
  /// field; for Upsert, the update key's is the table's only unique key.
  bool UpdatesCommute = false;
  /// Schema, table and field names are the database's own: every statement quotes each one
  /// whole, as it is, never trimmed nor taken as already quoted. Clear leaves it as it is.
  bool RawNames = false;

private:
  /// The generic format that the samples of a column show, when it is one a date column takes.
  std::optional<std::string> DetectDateColumnFormat(const TSampleRows& samples, int column);

  TClock& FClock;
  std::string FDBType;
  std::unique_ptr<TDateFormatParser> FDateFormatParser;
};
