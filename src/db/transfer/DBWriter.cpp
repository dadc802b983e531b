/*
 * Keeps the destination structure, which it does not own, and binds it to the statement builder it
 * owns. Without a structure, the writer answers Append, no field names and no sample needed.
 */
#include "db/transfer/DBWriter.h"

#include "db/sql/SqlCreator.h"
#include "formats/TableStruct.h"

TDBWriter::TDBWriter(const TDBImportSettings& settings) : FSqlCreator(std::make_unique<TSqlCreator>(settings)) {}

TDBWriter::~TDBWriter() = default;

void TDBWriter::SetTableStruct(TTableStruct& tableStruct) {
  FTableStruct = &tableStruct;
  FSqlCreator->SetTableStruct(tableStruct);
}

TLoadType TDBWriter::GetLoadType() const { return FTableStruct ? FTableStruct->LoadType : TLoadType::Append; }

const rtl::StringList& TDBWriter::GetFieldNames() const {
  // A static empty list keeps the returned reference valid when no structure is set.
  static const rtl::StringList NoFields;
  return FTableStruct ? FTableStruct->FieldNames : NoFields;
}

bool TDBWriter::NeedInitBySourceTableStruct() const { return false; }

bool TDBWriter::NeedReadSourceSample() const { return FTableStruct && FTableStruct->NeedReadSourceSample(); }

void TDBWriter::ReadSourceSample(const TSampleRows& samples) {
  if (FTableStruct) FTableStruct->ReadSourceSample(samples);
}
