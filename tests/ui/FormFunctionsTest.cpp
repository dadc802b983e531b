/*
 * Checks small form helpers one behaviour at a time: looking up a child widget by name, widening a
 * combo box's drop-down list, refusing a logon type with no form, opening addresses, converting
 * file filters to Qt's form, and showing message-box texts. Each test builds its own widgets and
 * inspects only what the helper produced, returned or raised.
 */
#include "db/logon/DBLogon.h"
#include "support/ErrorText.h"
#include "ui/forms/DialogPrompter.h"
#include "ui/forms/FormFunctions.h"
#include "ui/forms/WebAddress.h"
#include "ui/logon/DBLogonForm.h"
#include "ui/logon/LogonForms.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FormFunctions, FindComponentOrRaiseIgnoresCaseAndNamesWhatIsMissing) {
  QWidget form;
  form.setObjectName("TSqliteLogonForm");
  auto* label = new QLabel(&form);
  label->setObjectName("lblConnect");

  // The lookup matches "LBLCONNECT" to the label named "lblConnect", so names compare without
  // regard to case, and the typed overload returns the widget itself.
  EXPECT_EQ(&FindComponentOrRaise<QLabel>(form, "LBLCONNECT"), label);
  // On a miss the error text quotes both the requested name and the searched form's object name.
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
  // The second call on the same combo box must not widen the list again. Its minimum width is set
  // from the items each time rather than added to.
  FitDropDownWidth(combo);

  // The list must fit the widest item plus a margin at least as wide as the text "ok", so the
  // longest entry is not cut off.
  EXPECT_GE(first, widest + metrics.horizontalAdvance("ok"));
  EXPECT_EQ(combo.view()->minimumWidth(), first);
}

TEST(LogonForms, KindsWithoutAFrameAreRefused) {
  TDBLogon logon("MySQL");
  logon.DBType = "Oracle";
  // CreateLogonForm reads the DBType field rather than the type given to the constructor, and the
  // error names the refused type.
  EXPECT_EQ(ErrorOf([&] { CreateLogonForm(logon); }), "TDBObjectFactory.CreateLogonForm Error DBType: Oracle");
}

TEST(WebAddress, OnlyWebAndMailAddressesAreOpened) {
  std::vector<std::string> opened;
  // The opener records every address handed to it, so the test can see which calls got through
  // OpenWebAddress's check.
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
    // Cleared on each pass so each case compares only the addresses its own call passed on.
    opened.clear();
    EXPECT_EQ(OpenWebAddress(address), allowed);
    // An allowed address, including one with an upper-case "HTTP" scheme, reaches the opener
    // unchanged. A refused one reaches it not at all, and the call returns false.
    EXPECT_EQ(opened, allowed ? std::vector<std::string>{address} : std::vector<std::string>{});
  }
}

TEST(DialogPrompter, FileFilterBecomesQtsForm) {
  // A description that already holds its patterns in parentheses keeps them, with commas turned
  // into spaces, and the pipe-separated pattern part is not repeated.
  EXPECT_EQ(QtFileFilter("SQLite DB Files (*.db,*.db3,*.sqlite)|*.db;*.db3;*.sqlite"),
            "SQLite DB Files (*.db *.db3 *.sqlite)");
  // Each description|pattern pair becomes "description (pattern)", and the pairs are joined with
  // ";;".
  EXPECT_EQ(QtFileFilter("Text|*.txt|All|*"), "Text (*.txt);;All (*)");
}

} // namespace

namespace {

// Each prompter call blocks in its own modal message box. A timer polling every 20 ms finds the
// box, records its format and text, and answers Yes so the call returns and the next one runs.
TEST(DialogPrompter, MessageAndQuestionTextsShowAsPlainText) {
  TDialogPrompter prompter;
  std::vector<Qt::TextFormat> formats;
  std::vector<QString> texts;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      formats.push_back(box->textFormat());
      texts.push_back(box->text());
      box->done(QMessageBox::Yes);
    }
  });
  // Started before the first call, because the timeouts are delivered inside the modal loops the
  // calls open.
  poll.start(20);
  prompter.ShowMessage(TMessageKind::Error, "<b>x</b>");
  prompter.AskYesNo("Save", "<i>Save Changes?</i>");
  prompter.Confirm("<u>y</u>");
  poll.stop();
  // Plain text for all three boxes means the tags are shown literally, and the texts come back
  // exactly as passed in.
  EXPECT_EQ(formats, (std::vector<Qt::TextFormat>{Qt::PlainText, Qt::PlainText, Qt::PlainText}));
  EXPECT_EQ(texts, (std::vector<QString>{"<b>x</b>", "<i>Save Changes?</i>", "<u>y</u>"}));
}

} // namespace
