#include "convert/maps/ItemMapDestColumnOptions.h"

std::string TItemMapDestColumnOptions::GetFieldsMap(const std::string&) const { return {}; }

void TItemMapDestColumnOptions::SetFieldsMap(const std::string&, const std::string&) {}

void TItemMapDestColumnOptions::ConfigFieldsMap(const std::string&) {}

std::string TItemMapDestColumnOptions::EnsureDestItem(const std::string& destName) { return destName; }

void TItemMapDestColumnOptions::AfterConvertOne(int) {}

void TItemMapDestColumnOptions::PrepareNextDestItem(const std::string&, const std::string&) {}

void TItemMapDestColumnOptions::SendNextDestItem(const std::string&) {}

void TItemMapDestColumnOptions::EndItems() {}

void TItemMapDestColumnOptions::GetDestItemNames(rtl::StringList& names) const { names.Clear(); }

std::string TItemMapDestColumnOptions::NormalizeItemName(const std::string& name) const { return name; }
