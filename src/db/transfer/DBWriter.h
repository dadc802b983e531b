#pragma once

#include "base/DBSettings.h"
#include "formats/LoadType.h"
#include "rows/DataWriter.h"

#include <memory>
#include <string>

class TSqlCreator;
class TTableStruct;

/// Base of database writers: it owns the statement builder and holds the destination's table
/// structure, whose fields are the writer's field names.
class TDBWriter : public TDataWriter {
public:
  /// The statement builder spells values as the settings say.
  explicit TDBWriter(const TDBImportSettings& settings = {});
  ~TDBWriter() override;

  /// Keeps the structure (not owned) and binds the statement builder to it.
  void SetTableStruct(TTableStruct& tableStruct);
  TTableStruct* GetTableStruct() const noexcept { return FTableStruct; }
  /// The structure's load type; Append, which empties nothing, without a structure.
  TLoadType GetLoadType() const;

  /// The structure's field names; empty without a structure.
  const rtl::StringList& GetFieldNames() const override;
  bool NeedInitBySourceTableStruct() const override;
  bool NeedReadSourceSample() const override;
  void ReadSourceSample(const TSampleRows& samples) override;

protected:
  TTableStruct* FTableStruct = nullptr;
  std::unique_ptr<TSqlCreator> FSqlCreator;
};
