#pragma once

#include <memory>

class QApplication;

/// The windowed program's start: the QApplication, with numbers formatted in the "C" way again.
/// Without a display it writes "No display: start with parameters for a command-line run (see
/// --help)." to stderr: when none is named it returns null; when the named one does not answer,
/// the process ends there with exit code 1. argc must outlive the application.
std::unique_ptr<QApplication> CreateWindowedApplication(int& argc, char** argv);

/// Installs what the windows add to the application object: the main window's run, the
/// exception report and the batch-file dialog. Set before the application object is made, so
/// that a failure while building it shows its report.
void InstallWindowedFace();
