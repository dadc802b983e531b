/*
 * Base destination column options: no stored maps, no column configuration, no tables made ahead,
 * destination names taken as given and no existing items.
 */
#include "convert/maps/ItemMapDestColumnOptions.h"

std::string TItemMapDestColumnOptions::GetFieldsMap(const std::string&) const { return {}; }

void TItemMapDestColumnOptions::SetFieldsMap(const std::string&, const std::string&) {}

void TItemMapDestColumnOptions::ConfigFieldsMap(const std::string&) {}

// Returns the given name unchanged; nothing is created.
std::string TItemMapDestColumnOptions::EnsureDestItem(int, const std::string& destName) { return destName; }

void TItemMapDestColumnOptions::AfterConvertOne(int) {}

int TItemMapDestColumnOptions::ItemsAhead() const { return 0; }

void TItemMapDestColumnOptions::PrepareNextDestItem(int, const std::string&, const std::string&) {}

void TItemMapDestColumnOptions::SendNextDestItem(int, const std::string&) {}

void TItemMapDestColumnOptions::EndItems() {}

// Clears names, so the caller's list ends empty instead of keeping earlier entries.
void TItemMapDestColumnOptions::GetDestItemNames(rtl::StringList& names) const { names.Clear(); }

std::string TItemMapDestColumnOptions::NormalizeItemName(const std::string& name) const { return name; }
