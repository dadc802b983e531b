#pragma once

#include <string>

class QComboBox;
class QLabel;
class TDBDictionary;

/// The schema controls the source pages share.

/// The combo lists the dictionary's schemas and selects its current schema, else its default one.
void FillSchemas(QComboBox& combo, TDBDictionary& dictionary);
/// Selects the entry equal to schema, letter case ignored; nothing for an empty schema. A schema
/// not listed keeps the selection and says "Source DB Schema: "schema" not exists.".
void SelectSchema(QComboBox& combo, const std::string& schema);
/// For sources without schemas.
void HideSchemaControls(QLabel& label, QComboBox& combo);
/// FillSchemas where the dictionary has schemas, else HideSchemaControls.
void ShowSchemas(QLabel& label, QComboBox& combo, TDBDictionary& dictionary);
