#pragma once

#include <functional>

class QPixmap;

namespace uitest {

/// Pictures of the target pages on a SQLite source and the private MariaDB: "Set Target" with
/// "Update", its key and a NULLIF value (wizard-set-target.png) and "Set Target Set"
/// (wizard-set-target-set.png). Raises when a picture could not be taken.
void SaveTargetPageScreenshots(const std::function<void(const QPixmap&, const char*)>& save);

} // namespace uitest
