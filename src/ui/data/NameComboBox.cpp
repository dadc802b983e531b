/*
 * Fills a combo box with names whose visible text is the PlainCellText form while each item's data
 * holds the raw bytes. Every reader here goes back to that data, so lookups and the current name
 * never depend on the displayed text.
 */
#include "ui/data/NameComboBox.h"

#include "ui/data/DataCellText.h"

#include <QByteArray>
#include <QComboBox>

namespace {

std::string RawName(const QComboBox& combo, int index) {
  const QByteArray raw = combo.itemData(index).toByteArray();
  return std::string(raw.constData(), static_cast<std::size_t>(raw.size()));
}

} // namespace

void SetComboNames(QComboBox& combo, const rtl::StringList& names) {
  combo.clear();
  for (const std::string& name : names) {
    combo.addItem(QString::fromStdString(PlainCellText(name)),
                  QByteArray(name.data(), static_cast<qsizetype>(name.size())));
  }
  // No item is chosen after a refill, so ComboName gives empty until the caller selects one.
  combo.setCurrentIndex(-1);
}

rtl::StringList ComboNames(const QComboBox& combo) {
  rtl::StringList names;
  for (int i = 0; i < combo.count(); ++i) names.Add(RawName(combo, i));
  return names;
}

std::string ComboName(const QComboBox& combo) {
  const int index = combo.currentIndex();
  return index < 0 ? std::string() : RawName(combo, index);
}

bool SelectComboName(QComboBox& combo, std::string_view name) {
  // A name not found gives -1, which also clears any earlier choice.
  const int index = ComboNames(combo).IndexOf(name);
  combo.setCurrentIndex(index);
  return index >= 0;
}
