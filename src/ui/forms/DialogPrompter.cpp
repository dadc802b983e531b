/*
 * Puts the TPrompter calls on screen as Qt message boxes, file dialogs and an input dialog, each
 * modal over the active window. Every message box goes through Ask, which shows its text as plain
 * text and returns the pressed button. QtFileFilter turns the "description|patterns" filters of
 * TFileChoice into Qt's ";;"-joined form for the file dialogs.
 */
#include "ui/forms/DialogPrompter.h"

#include "base/AppVersion.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

/// The product's name: the application's display name is left unset, since Qt would append it
/// to every window title.
QString Caption() { return QString::fromLatin1(QByteArrayView(kProductName)); }

/// Runs a message box whose text is plain text; gives the button pressed.
QMessageBox::StandardButton Ask(QMessageBox::Icon icon, const QString& caption, const std::string& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton byDefault) {
  // The active window may be null, in which case the box has no parent.
  QMessageBox box(icon, caption, ToQt(text), buttons, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(byDefault);
  // exec gives the pressed button's StandardButton value; callers treat any value they did not ask
  // for as the negative answer.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void TDialogPrompter::ShowMessage(TMessageKind kind, const std::string& text) {
  // Error, like any kind other than Information and Warning, gets the critical icon.
  const QMessageBox::Icon icon = kind == TMessageKind::Information ? QMessageBox::Information
                                 : kind == TMessageKind::Warning   ? QMessageBox::Warning
                                                                   : QMessageBox::Critical;
  Ask(icon, Caption(), text, QMessageBox::Ok, QMessageBox::Ok);
}

bool TDialogPrompter::Confirm(const std::string& text) {
  return Ask(QMessageBox::Question, Caption(), text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) ==
         QMessageBox::Ok;
}

bool TDialogPrompter::AskYesNo(const std::string& caption, const std::string& text) {
  return Ask(QMessageBox::Question, ToQt(caption), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
         QMessageBox::Yes;
}

TAnswer TDialogPrompter::AskYesNoCancel(const std::string& caption, const std::string& text) {
  switch (Ask(QMessageBox::Question, ToQt(caption), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
              QMessageBox::Yes)) {
  case QMessageBox::Yes:
    return TAnswer::Yes;
  case QMessageBox::No:
    return TAnswer::No;
  // Closing the box, or any other result, counts as Cancel.
  default:
    return TAnswer::Cancel;
  }
}

std::optional<std::string> TDialogPrompter::ChooseFile(const TFileChoice& choice) {
  QWidget* parent = QApplication::activeWindow();
  const QString filter = ToQt(QtFileFilter(choice.Filter));
  const QString chosen = choice.MustExist ? QFileDialog::getOpenFileName(parent, {}, ToQt(choice.Folder), filter)
                                          : QFileDialog::getSaveFileName(parent, {}, ToQt(choice.Folder), filter,
                                                                         nullptr, QFileDialog::DontConfirmOverwrite);
  // A cancelled dialog gives an empty name, which becomes nullopt.
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

std::optional<std::string> TDialogPrompter::InputQuery(const std::string& caption, const std::string& prompt) {
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(ToQt(caption));
  dialog.setLabelText(ToQt(prompt));
  // A name that looks like markup shows as it is.
  if (auto* label = dialog.findChild<QLabel*>()) label->setTextFormat(Qt::PlainText);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // An accepted empty field gives an empty string, not nullopt.
  return dialog.textValue().toStdString();
}

// Example: "SQLite DB Files (*.db,*.db3,*.sqlite)|*.db;*.db3;*.sqlite" becomes "SQLite DB Files
// (*.db *.db3 *.sqlite)". Further pairs are appended after ";;", and an empty filter gives an
// empty result.
std::string QtFileFilter(const std::string& filter) {
  std::string result;
  std::size_t pos = 0;
  while (pos < filter.size()) {
    const auto bar = filter.find('|', pos);
    const auto end = bar == std::string::npos ? filter.size() : filter.find('|', bar + 1);
    std::string description = filter.substr(pos, (bar == std::string::npos ? filter.size() : bar) - pos);
    // A last description with no "|" after it gets "*" as its pattern.
    std::string patterns = bar == std::string::npos ? "*" : filter.substr(bar + 1, end - bar - 1);
    // Qt reads the patterns from the last parentheses of the description.
    if (const auto open = description.rfind(" ("); open != std::string::npos && description.back() == ')')
      description.erase(open);
    for (char& c : patterns)
      if (c == ';') c = ' ';
    result += (result.empty() ? "" : ";;") + description + " (" + patterns + ")";
    // After the last pair, end is npos and the loop stops.
    pos = end == std::string::npos ? filter.size() : end + 1;
  }
  return result;
}
