#include "db/logon/DBLogon.h"
#include "support/ErrorText.h"
#include "ui/DBLogonForm.h"
#include "ui/DialogPrompter.h"
#include "ui/FormFunctions.h"
#include "ui/LogonForms.h"
#include "ui/WebAddress.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FormFunctions, FindComponentOrRaiseIgnoresCaseAndNamesWhatIsMissing) {
  QWidget form;
  form.setObjectName("TSqliteLogonForm");
  auto* label = new QLabel(&form);
  label->setObjectName("lblConnect");

  EXPECT_EQ(&FindComponentOrRaise<QLabel>(form, "LBLCONNECT"), label);
  EXPECT_EQ(ErrorOf([&] { FindComponentOrRaise(form, "btnConnect"); }),
            "Can not find 'btnConnect' in 'TSqliteLogonForm'");
}

TEST(FormFunctions, FitDropDownWidthFitsTheWidestItemTheSameOnEveryOpening) {
  QComboBox combo;
  combo.addItems({"short", "a much, much longer item of the recent list", "mid-sized item"});
  const QFontMetrics metrics = combo.view()->fontMetrics();
  const int widest = metrics.horizontalAdvance("a much, much longer item of the recent list");

  FitDropDownWidth(combo);
  const int first = combo.view()->minimumWidth();
  FitDropDownWidth(combo);

  EXPECT_GE(first, widest + metrics.horizontalAdvance("ok"));
  EXPECT_EQ(combo.view()->minimumWidth(), first);
}

TEST(LogonForms, KindsWithoutAFrameAreRefused) {
  TDBLogon logon("MySQL");
  logon.DBType = "Oracle";
  EXPECT_EQ(ErrorOf([&] { CreateLogonForm(logon); }), "TDBObjectFactory.CreateLogonForm Error DBType: Oracle");
}

TEST(WebAddress, OnlyWebAndMailAddressesAreOpened) {
  std::vector<std::string> opened;
  const TScopedUrlOpener opener([&](const std::string& address) { opened.push_back(address); });
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://help.example/mysql_logon.html", true},
      {"HTTP://help.example/", true},
      {"mailto:support@example.org", true},
      {"file:///etc/passwd", false},
      {"/usr/bin/xterm", false},
      {"javascript:alert(1)", false},
  };
  for (const auto& [address, allowed] : cases) {
    SCOPED_TRACE(address);
    opened.clear();
    EXPECT_EQ(OpenWebAddress(address), allowed);
    EXPECT_EQ(opened, allowed ? std::vector<std::string>{address} : std::vector<std::string>{});
  }
}

TEST(DialogPrompter, FileFilterBecomesQtsForm) {
  EXPECT_EQ(QtFileFilter("SQLite DB Files (*.db,*.db3,*.sqlite)|*.db;*.db3;*.sqlite"),
            "SQLite DB Files (*.db *.db3 *.sqlite)");
  EXPECT_EQ(QtFileFilter("Text|*.txt|All|*"), "Text (*.txt);;All (*)");
}

} // namespace
