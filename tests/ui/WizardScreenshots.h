#pragma once

#include <functional>

class QPixmap;

namespace uitest {

/// Pictures of the wizard's frame over stub pages on real sessions: a "TableSetToTableSet"
/// wizard on "Map Items" (wizard-frame.png) and the first page of a "TableToTable" wizard,
/// without "Back" (wizard-frame-first.png). Raises when a picture could not be taken.
void SaveWizardScreenshots(const std::function<void(const QPixmap&, const char*)>& save);

} // namespace uitest
