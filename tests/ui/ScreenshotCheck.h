#pragma once

#include <string>
#include <vector>

namespace uitest {

/// Runs a screenshot program on a virtual display (xvfb-run) into an emptied folder and checks
/// that each named picture is there and shows something: large enough and not one colour.
void ExpectScreenshots(const std::string& program, const std::string& folder, const std::vector<std::string>& names);

} // namespace uitest
