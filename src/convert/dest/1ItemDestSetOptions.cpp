/*
 * Forwards caption, saving, loading and comparison to the single destination options object, and
 * refreshes that object right after a load.
 */
#include "convert/dest/1ItemDestSetOptions.h"

#include "convert/dest/DestOptions.h"

std::string T1ItemDestSetOptions::GetCaption() const { return DestOptions->GetCaption(); }

void T1ItemDestSetOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  DestOptions->SaveToFile(fileName, section);
}

void T1ItemDestSetOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  DestOptions->LoadFromFile(fileName, section);
  DestOptions->Refresh();
}

bool T1ItemDestSetOptions::IsSame(const TDataConvertModel& other) const {
  // Compares the destination options of both sides, not the set wrappers themselves.
  return DestOptions->IsSame(*ModelAs<T1ItemDestSetOptions>(other).DestOptions);
}
