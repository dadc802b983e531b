/*
 * Drives a source page's schema label and combo from a dictionary, hiding both when it has no
 * schemas.
 */
#include "ui/pages/SourceSchemaControls.h"

#include "db/schema/DBDictionary.h"
#include "platform/rtl/StringList.h"
#include "ui/data/NameComboBox.h"
#include "ui/forms/Prompter.h"
#include "ui/pages/SourcePageLogic.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

void FillSchemas(QComboBox& combo, TDBDictionary& dictionary) {
  const TSchemaList list = ListSourceSchemas(dictionary);
  {
    // Blocking during the refill keeps listeners from reacting to the intermediate entries; the
    // blocker ends before SelectSchema, so the real choice is signalled.
    const QSignalBlocker quiet(combo);
    SetComboNames(combo, list.Schemas);
  }
  SelectSchema(combo, list.Initial);
}

void SelectSchema(QComboBox& combo, const std::string& schema) {
  if (schema.empty()) return;
  const int index = ComboNames(combo).IndexOf(schema);
  // An unknown schema only informs; the combo keeps whatever the refill left selected.
  if (index < 0) {
    GetPrompter().ShowMessage(TMessageKind::Information, MissingSourceSchemaMessage(schema));
    return;
  }
  combo.setCurrentIndex(index);
}

void HideSchemaControls(QLabel& label, QComboBox& combo) {
  label.hide();
  combo.hide();
}

void ShowSchemas(QLabel& label, QComboBox& combo, TDBDictionary& dictionary) {
  if (dictionary.HasSchemas())
    FillSchemas(combo, dictionary);
  else
    HideSchemaControls(label, combo);
}
