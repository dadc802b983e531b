#pragma once

#include <QPixmap>

#include <filesystem>
#include <functional>
#include <vector>

class QWidget;

/// The main of a screenshot program: takes the pictures' folder as the only argument, creates
/// it, makes the QApplication, publishes the machine's clock and runs shoot on the folder. 0
/// when shoot returned, 1 when it raised (the reason on stderr), 2 for a wrong call.
int ScreenshotMain(int argc, char** argv, const std::function<void(const std::filesystem::path&)>& shoot);

/// Points XDG_CONFIG_HOME at a new temporary folder, so that the pictures show no user's settings
/// or recent lists; the caller removes it when done.
std::filesystem::path UseTemporarySettingsFolder();

/// The picture of the screen where the widgets are, window frames included, as the user sees
/// them together.
QPixmap GrabScreen(const std::vector<QWidget*>& widgets);
