#pragma once

#include "ui/forms/Prompter.h"

#include <QLineEdit>

#include <string>

class QAction;

/// A file-name edit: the name can be typed, or chosen through the button at its end.
class TFileNameEdit : public QLineEdit {
  Q_OBJECT

public:
  explicit TFileNameEdit(QWidget* parent = nullptr);

  /// "description|patterns" pairs, as TFileChoice takes them.
  std::string Filter;
  /// Where the choice starts when the edit holds no file name.
  std::string InitialDir;
  /// Only an existing file can be chosen.
  bool MustExist = true;

  /// The button's action; triggering it opens the choice.
  QAction* ChooseAction() const { return FChooseAction; }

private:
  void ChooseFile();

  QAction* FChooseAction;
};
