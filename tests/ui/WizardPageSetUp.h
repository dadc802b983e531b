#pragma once

#include <string>

class TWizardDlg;

namespace uitest {

/// Sets the visible wizard page up as a user does for a task from source into target: the
/// source table chosen (or a query of it, or a set of it alone), the target table chosen. Other
/// pages are left as they show. Raises when a table is not listed.
void SetUpPage(TWizardDlg& page, const std::string& source, const std::string& target);

} // namespace uitest
