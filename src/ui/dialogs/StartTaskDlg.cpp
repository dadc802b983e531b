#include "ui/dialogs/StartTaskDlg.h"

#include "base/AppConfigUtils.h"
#include "base/mru/MRUListFileStore.h"
#include "platform/rtl/Convert.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/LinkLabel.h"
#include "ui_StartTaskDlg.h"

#include <QMenu>
#include <QStyle>
#include <QToolButton>

#include <exception>

namespace {

constexpr std::string_view kShowTaskListOnLaunch = "ShowTaskListOnLaunch";

// Maps a file extension to the menu kind its files are listed under.
struct TSessionKind {
  const char* Extension;
  const char* Kind;
};

/// Extensions compare case-sensitively: a file named with capitals belongs to no menu.
constexpr TSessionKind kSessionKinds[] = {{".uld", "Table"}, {".ulq", "Query"}, {".uls", "Similar"}, {".ula", "All"}};

/// A menu text that shows name literally: "&" would otherwise mark a mnemonic.
QString LiteralMenuText(const std::string& name) { return QString::fromStdString(name).replace("&", "&&"); }

} // namespace

// The menus are children of the dialog, so Qt deletes them with it; the combo boxes only point at
// them.
TStartTaskDlg::TStartTaskDlg(const TMRUListFileStore& savedTasks, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TStartTaskDlg>()), pmTableSessions(new QMenu(this)),
      pmQuerySessions(new QMenu(this)), pmAllSessions(new QMenu(this)), pmSimilarSessions(new QMenu(this)) {
  ui->setupUi(this);
  setWindowTitle("Start a task - Lithomere");
  pmTableSessions->setObjectName("pmTableSessions");
  pmQuerySessions->setObjectName("pmQuerySessions");
  pmAllSessions->setObjectName("pmAllSessions");
  pmSimilarSessions->setObjectName("pmSimilarSessions");
  ui->cbbTableSessions->Menu = pmTableSessions;
  ui->cbbQuerySessions->Menu = pmQuerySessions;
  ui->cbbAllSessions->Menu = pmAllSessions;
  ui->cbbSimilarSessions->Menu = pmSimilarSessions;

  // One standard style icon marks every wizard button, another every saved-session button.
  const QIcon wizardIcon = style()->standardIcon(QStyle::SP_FileDialogNewFolder);
  const QIcon sessionIcon = style()->standardIcon(QStyle::SP_DialogOpenButton);
  for (QToolButton* picture : {ui->picWizardTable, ui->picWizardQuery, ui->picWizardAllTables, ui->picWizardSimilar})
    picture->setIcon(wizardIcon);
  for (QToolButton* picture : {ui->picSessionTable, ui->picSessionQuery, ui->picSessionAll, ui->picSessionSimilar})
    picture->setIcon(sessionIcon);
  ConnectLink(*ui->lblWizardTable, *ui->picWizardTable, "ImportTable");
  ConnectLink(*ui->lblWizardQuery, *ui->picWizardQuery, "ImportQuery");
  ConnectLink(*ui->lblWizardAllTables, *ui->picWizardAllTables, "ImportAll");
  ConnectLink(*ui->lblWizardSimilar, *ui->picWizardSimilar, "ImportSimilar");
  ConnectLink(*ui->lblSessionTable, *ui->picSessionTable, "SessionTable");
  ConnectLink(*ui->lblSessionQuery, *ui->picSessionQuery, "SessionQuery");
  ConnectLink(*ui->lblSessionAll, *ui->picSessionAll, "SessionAll");
  ConnectLink(*ui->lblSessionSimilar, *ui->picSessionSimilar, "SessionSimilar");

  // The menus are filled only here, so later changes to savedTasks do not show.
  FillSessionMenus(savedTasks);
  // The box means "don't show", hence the inversion.
  ui->chkNotShow->setChecked(!ShowOnLaunch());
  connect(ui->chkNotShow, &QCheckBox::clicked, this, [this] { chkNotShowClick(); });
  connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
  ui->btnClose->setDefault(true);
}

TStartTaskDlg::~TStartTaskDlg() = default;

// Any kind other than the first three, an unknown one included, gives the Similar menu.
QMenu& TStartTaskDlg::SessionMenu(const std::string& kind) const {
  if (kind == "Table") return *pmTableSessions;
  if (kind == "Query") return *pmQuerySessions;
  if (kind == "All") return *pmAllSessions;
  return *pmSimilarSessions;
}

bool TStartTaskDlg::ShowOnLaunch() {
  try {
    // A missing value or one StrToBoolDef cannot parse gives the default true.
    return rtl::StrToBoolDef(ReadAppSetting(kShowTaskListOnLaunch), true);
  } catch (const std::exception&) {
    return true; // settings that cannot be read count as missing
  }
}

void TStartTaskDlg::FillSessionMenus(const TMRUListFileStore& savedTasks) {
  // Clearing first means a repeated fill replaces the items rather than appending to them.
  for (const char* kind : {"Table", "Query", "All", "Similar"}) SessionMenu(kind).clear();
  // Items keep the list's order, so the newest file is at the top of each menu.
  for (int i = 0; i < savedTasks.Count(); ++i) {
    const std::string& fileName = savedTasks.GetItem(i);
    for (const TSessionKind& sessionKind : kSessionKinds) {
      // Example: "/data/orders.ulq" matches only ".ulq" and adds "SessionQuery|/data/orders.ulq"
      // to the Query menu, while "orders.ULQ" matches nothing. No extension ends another, so a
      // file lands in at most one menu.
      if (!fileName.ends_with(sessionKind.Extension)) continue;
      const std::string code = std::string("Session") + sessionKind.Kind + "|" + fileName;
      QAction* item = SessionMenu(sessionKind.Kind).addAction(LiteralMenuText(fileName));
      // The code is captured by value, so each item keeps its own file name.
      connect(item, &QAction::triggered, this, [this, code] { Choose(code); });
    }
  }
}

// The label and its picture lead to the same choice.
void TStartTaskDlg::ConnectLink(TLinkLabel& label, QToolButton& picture, const char* code) {
  const std::string taskCode = code;
  connect(&label, &TLinkLabel::clicked, this, [this, taskCode] { Choose(taskCode); });
  connect(&picture, &QToolButton::clicked, this, [this, taskCode] { Choose(taskCode); });
}

// Stored before accept, so GetTaskCode gives it once exec returns.
void TStartTaskDlg::Choose(const std::string& code) {
  FTaskCode = code;
  accept();
}

// Saved on every click, holding the opposite of the box.
void TStartTaskDlg::chkNotShowClick() {
  const bool show = !ui->chkNotShow->isChecked();
  RunGuarded([show] { WriteAppSetting(kShowTaskListOnLaunch, rtl::BoolToStr(show, true)); });
}
