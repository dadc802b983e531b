#pragma once

#include <functional>

class QPixmap;

namespace uitest {

/// Pictures of the source pages in real wizards over a SQLite source: the source-set page with
/// names of every kind (wizard-source-set.png), the table page previewing hard values
/// (wizard-open-table.png) and the query page after "Show Data" (wizard-open-query.png). Raises
/// when a picture could not be taken.
void SaveSourcePageScreenshots(const std::function<void(const QPixmap&, const char*)>& save);

} // namespace uitest
