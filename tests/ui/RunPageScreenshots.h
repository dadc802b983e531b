#pragma once

#include <functional>

class QPixmap;

namespace uitest {

/// Pictures of the run pages on a SQLite source and the private MariaDB: the "Start Converting?"
/// question over the single-item page (run-confirm.png), that page after its run
/// (run-single-done.png) and the multi-item page during its second table (run-all-running.png).
/// Raises when a picture could not be taken.
void SaveRunPageScreenshots(const std::function<void(const QPixmap&, const char*)>& save);

} // namespace uitest
