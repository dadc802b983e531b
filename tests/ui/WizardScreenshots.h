#pragma once

#include <functional>

class QPixmap;

namespace uitest {

/// Pictures of the wizard's frame over stub pages on real sessions: a "TableSetToTableSet"
/// wizard on "Map Items" (wizard-frame.png) and the first page of a "TableToTable" wizard,
/// without "Back" (wizard-frame-first.png). Raises when a picture could not be taken.
void SaveWizardScreenshots(const std::function<void(const QPixmap&, const char*)>& save);

/// Pictures of the "Map Items" page on a SQLite file and the private MariaDB (map-items.png),
/// its "Map Fields" dialog (map-fields.png) and the message box of a failed check
/// (map-items-check.png). Raises when a picture could not be taken.
void SaveMapScreenshots(const std::function<void(const QPixmap&, const char*)>& save);

} // namespace uitest
