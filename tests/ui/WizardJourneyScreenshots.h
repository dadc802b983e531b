#pragma once

#include <functional>

class QPixmap;

namespace uitest {

/// Pictures of each of the four wizards run through its real pages from a SQLite file into the
/// private MariaDB, as a user runs them: every page with its window frame
/// (journey-<convert type>-<n>.png, n counting the pages from 1), then the run page after its run
/// (journey-<convert type>-done.png); the table-to-table run copies 200,000 rows and its status
/// line is longer than the window. Raises when a wizard does not go as planned.
void SaveWizardJourneyScreenshots(const std::function<void(const QPixmap&, const char*)>& save);

} // namespace uitest
