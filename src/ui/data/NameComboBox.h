#pragma once

#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>

class QComboBox;

/// Names read from a database in a drop-down list: each item shows its name as plain text (line
/// breaks and tabs as marks) and keeps the raw name beside it, which is what actions use.

/// Replaces the items by names.
void SetComboNames(QComboBox& combo, const rtl::StringList& names);
/// Every item's raw name, in order.
rtl::StringList ComboNames(const QComboBox& combo);
/// The current item's raw name; empty when no item is chosen.
std::string ComboName(const QComboBox& combo);
/// Chooses the item whose raw name equals name, letter case ignored, and tells whether there
/// was one; otherwise no item is chosen.
bool SelectComboName(QComboBox& combo, std::string_view name);
