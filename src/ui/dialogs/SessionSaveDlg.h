#pragma once

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TSessionSaveDlg;
} // namespace Ui

struct TSessionSaveRequest;

/// "Save Session": the file a task is saved to, checked before the dialog closes; the second
/// button asks for a batch file after the save.
class TSessionSaveDlg : public QDialog {
  Q_OBJECT

public:
  explicit TSessionSaveDlg(QWidget* parent = nullptr);
  ~TSessionSaveDlg() override;

  /// Shows the request's file, filter and description.
  void SetRequest(const TSessionSaveRequest& request);
  /// Shows the dialog modally; true when the user saved (Saved).
  bool Run();
  /// The completed name in the edit, MakeBatchFile and whether the check created the file.
  void GetResult(TSessionSaveRequest& request) const;

  /// Completes the name in the edit (folder, "_" for blanks, the kind's extension) and proves it
  /// can be written; false with a message and the focus on the edit otherwise.
  bool Validate();

  bool Saved = false;
  bool MakeBatchFile = false;

  Ui::TSessionSaveDlg& Controls() const { return *ui; }

private:
  /// OK and the batch button: a valid name saves and closes.
  void Close(bool makeBatchFile);
  void Refuse(const std::string& message);
  /// The edit's name with its folder and extension, as it will be saved to.
  std::string CompletedName(const std::string& name) const;

  std::unique_ptr<Ui::TSessionSaveDlg> ui;
  std::string FDefaultExt;
  /// Validate made the file, empty, to prove the name can be written.
  bool FCreatedFile = false;
};

/// The windows' save dialog, as the session manager asks for it.
bool RunSessionSaveDialog(TSessionSaveRequest& request);
