#pragma once

#include <string>
#include <vector>

namespace uitest {

/// The shell command that runs a screenshot program on a virtual display (xvfb-run) under a
/// window manager, with the pictures' folder as its argument.
std::string ScreenshotCommand(const std::string& program, const std::string& folder);

/// Runs a screenshot program (ScreenshotCommand) into an emptied folder and checks
/// that each named picture is there and shows something: large enough and not one colour.
void ExpectScreenshots(const std::string& program, const std::string& folder, const std::vector<std::string>& names);

} // namespace uitest
