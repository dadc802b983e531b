/*
 * Wraps one source item as a source set, passing caption, saving, loading and comparison on to its
 * SourceOptions.
 */
#include "convert/source/1ItemSourceSetOptions.h"

#include "convert/source/SourceOptions.h"

std::string T1ItemSourceSetOptions::GetCaption() const { return SourceOptions->GetCaption(); }

void T1ItemSourceSetOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  SourceOptions->SaveToFile(fileName, section);
}

void T1ItemSourceSetOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  SourceOptions->LoadFromFile(fileName, section);
  // Refresh runs after every load.
  SourceOptions->Refresh();
}

bool T1ItemSourceSetOptions::IsSame(const TDataConvertModel& other) const {
  // Equality is decided by the inner source options alone.
  return SourceOptions->IsSame(*ModelAs<T1ItemSourceSetOptions>(other).SourceOptions);
}
