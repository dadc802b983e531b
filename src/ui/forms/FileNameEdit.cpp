/*
 * A line edit with a trailing folder button. The button's action opens the prompter's file choice,
 * and the chosen path replaces the text.
 */
#include "ui/forms/FileNameEdit.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Files.h"
#include "ui/forms/GuardedSlot.h"

#include <QAction>
#include <QStyle>

TFileNameEdit::TFileNameEdit(QWidget* parent)
    : QLineEdit(parent),
      FChooseAction(addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition)) {
  FChooseAction->setObjectName(QStringLiteral("actChooseFile"));
  FChooseAction->setToolTip(tr("Choose a file"));
  // The choice runs guarded, so an error in it goes to the exception handler and not into Qt's
  // event loop.
  connect(FChooseAction, &QAction::triggered, this, [this] { RunGuarded([this] { ChooseFile(); }); });
}

void TFileNameEdit::ChooseFile() {
  const std::string current = rtl::Trim(text().toStdString());
  const std::string folder = rtl::ExtractFilePath(current);
  TFileChoice choice;
  // The typed name's folder is used only when it exists; otherwise, or with an empty edit,
  // InitialDir is used.
  choice.Folder = !current.empty() && rtl::DirectoryExists(folder) ? folder : InitialDir;
  choice.Filter = Filter;
  choice.MustExist = MustExist;
  // A cancelled choice leaves the text as it was.
  if (const auto chosen = GetPrompter().ChooseFile(choice)) setText(QString::fromStdString(*chosen));
}
