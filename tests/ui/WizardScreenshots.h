#pragma once

#include <functional>
#include <string>

class QPixmap;
class TWizardDlg;

namespace uitest {

/// Arranges the shown wizard page, waits until it is drawn, saves its picture as name and closes
/// its wizard. Returns what went wrong, empty when the picture was saved.
std::string PictureOfWizardPage(TWizardDlg& page, const std::function<void()>& arrange, const char* name,
                                const std::function<void(const QPixmap&, const char*)>& save);

/// Pictures of the wizard's frame over stub pages on real sessions: a "TableSetToTableSet"
/// wizard on "Map Items" (wizard-frame.png) and the first page of a "TableToTable" wizard,
/// without "Back" (wizard-frame-first.png). Raises when a picture could not be taken.
void SaveWizardScreenshots(const std::function<void(const QPixmap&, const char*)>& save);

/// Pictures of the "Map Items" page on a SQLite file and the private MariaDB (map-items.png),
/// its "Map Fields" dialog (map-fields.png) and the message box of a failed check
/// (map-items-check.png). Raises when a picture could not be taken.
void SaveMapScreenshots(const std::function<void(const QPixmap&, const char*)>& save);

} // namespace uitest
