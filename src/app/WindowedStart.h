#pragma once

#include <memory>

class QApplication;

/// The windowed program's start. Without a display (none named, or one that does not answer) it
/// writes "No display: start with parameters
/// for a command-line run (see --help)." to stderr and returns null; otherwise the QApplication,
/// with numbers formatted in the "C" way again. argc must outlive it.
std::unique_ptr<QApplication> CreateWindowedApplication(int& argc, char** argv);

/// Installs what the windows add to the application object: the main window's run, the
/// exception report and the batch-file dialog. Set before the application object is made, so
/// that a failure while building it shows its report.
void InstallWindowedFace();
