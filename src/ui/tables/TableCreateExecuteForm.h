#pragma once

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TTableCreateExecuteForm;
} // namespace Ui

class TTableCreator;

/// The "Execute SQL" window: shows the generated statements in an editor and runs the text as
/// the user left it through the table creator. A failure leaves the window open for another try.
class TTableCreateExecuteForm : public QDialog {
  Q_OBJECT

public:
  static constexpr const char* kCreated = "created";
  static constexpr const char* kFailed = "failed";
  static constexpr const char* kCanceled = "canceled";

  explicit TTableCreateExecuteForm(QWidget* parent = nullptr);
  ~TTableCreateExecuteForm() override;

  /// The creator that runs the text (not owned).
  void SetTableCreator(TTableCreator* creator) { FTableCreator = creator; }
  /// Shows sql modally; afterwards Result tells how the window ended.
  void ShowSql(const std::string& sql);
  /// "created", "failed", "canceled", or "" before the first button press.
  const std::string& Result() const { return FResult; }
  /// Whether a run failed while the window was shown last.
  bool HadFailure() const { return FHadFailure; }

  Ui::TTableCreateExecuteForm& Controls() const { return *ui; }

private:
  void ExecuteClick();
  void CancelClick();
  /// The server's message; when statements before the failing one ran, it names the failing
  /// statement and says so.
  std::string FailureMessage(const std::exception& error) const;

  std::unique_ptr<Ui::TTableCreateExecuteForm> ui;
  TTableCreator* FTableCreator = nullptr;
  std::string FResult;
  bool FHadFailure = false;
};
