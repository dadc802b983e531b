#pragma once

#include "base/DBSettings.h"
#include "convert/files/FlatFileWriter.h"

#include "db/transfer/ColumnCapacity.h"
#include "db/transfer/ValueBinding.h"
#include "platform/dac/FieldType.h"
#include "platform/dac/Params.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TDBHelper;
class TSqlCreator;

/// Writes the statements that would load the destination table into an SQL script file, one
/// statement per row: run into that table, the script stores exactly what the database writer
/// stores for the same rows and settings. Values are read by the same column rules as the
/// database writer's, so a value it rejects rejects its row here too, at writing time; each
/// value then becomes the literal of what the database writer would bind, spelled so that any
/// session settings read it the same. A value that the destination's server would refuse, as
/// far as its column types tell, rejects its row with the server's own message when the row is
/// written, as the database writer's row is rejected by the server; so the script that an item
/// wrote completely runs completely.
class TSqlWriter : public TFlatFileWriter {
public:
  /// What the user of a script of the destination kind in encoding must know before applying
  /// it: the MySQL client reads no UTF-16. Empty otherwise.
  static std::string ClientNotice(std::string_view kind, std::string_view encoding);

  /// The script spells values as the settings say.
  explicit TSqlWriter(const TDBImportSettings& settings = {});
  ~TSqlWriter() override;

  /// Keeps the destination's structure (not owned) and binds the statement builder to it.
  void SetTableStruct(TTableStruct& tableStruct) override;
  /// As the database writer: only when some date format is "auto detect".
  bool NeedReadSourceSample() const override;
  /// Detects the "auto detect" date formats; chosen formats stay.
  void ReadSourceSample(const TSampleRows& samples) override;
  /// Files of the task that the script may never replace, not even by moving them to ".bak".
  void SetProtectedFiles(const rtl::StringList& files) { FProtectedFiles = files; }
  /// Builds the statement, then opens the file (an older one becomes ".bak"): a MySQL script,
  /// whatever its encoding, starts with "SET NAMES utf8mb4;", a "Replace" one then empties the
  /// table. Raises before touching any file when the script's file is one of the protected files.
  void BeforeWork() override;
  /// ClientNotice of the script's kind and encoding.
  std::string GetBeforeWorkNotice() const override;
  /// Every field starts as NULL, so a field that receives no value is written as null.
  void BeginRecord() override;
  /// Raises naming the field when the column cannot read value; the row is then not written.
  void SetValue(int column, std::string value) override;
  void SetNull(int column) override;
  /// Writes the row's statement. Raises and writes nothing when the server would refuse one of
  /// its values (with the message of the first such field) or the file's encoding cannot hold one.
  void Write() override;

private:
  /// The field's literal of value, as the database writer would bind it.
  std::string LiteralOf(int column, std::string_view value);

  void CheckNotProtected() const;
  /// The capacity of every field's column, as far as the destination's column types tell.
  void ReadColumnCapacities();

  std::unique_ptr<TSqlCreator> FSqlCreator;
  rtl::StringList FProtectedFiles;
  std::unique_ptr<TDBHelper> FDBHelper;
  std::string FStatementTemplate;
  std::vector<TBindKind> FBindKinds;
  std::vector<dac::FieldType> FFieldTypes;
  std::vector<std::optional<TColumnCapacity>> FCapacities;
  /// The literal of every field of the current row.
  std::vector<std::string> FLiterals;
  /// Why the server would refuse the current row; empty while it would take it.
  std::string FRefusal;
  /// Takes each value as the database writer's parameter would.
  dac::Param FValue{"value"};
};
