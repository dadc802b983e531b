#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TDBToDBLogonForm;
} // namespace Ui
class TDBLogon;
class TDBLogonForm;

/// The logon dialog of both sides: one page per side holding the logon frame of the side's kind.
/// The sides' logons come from the source and target factories of TDBGlobalStore, which must be
/// set and outlive the dialog.
class TDBToDBLogonForm : public QDialog {
  Q_OBJECT

public:
  explicit TDBToDBLogonForm(QWidget* parent = nullptr);
  ~TDBToDBLogonForm() override;

  /// Shows the dialog modally; true when both sides are connected afterwards.
  bool Execute();

  TDBLogon& SourceLogon() const { return *FSourceLogon; }
  TDBLogon& TargetLogon() const { return *FTargetLogon; }
  TDBLogonForm& SourceFrame() const { return *FSourceFrame; }
  TDBLogonForm& TargetFrame() const { return *FTargetFrame; }
  Ui::TDBToDBLogonForm& Controls() const { return *ui; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  /// The frame of the page that shows.
  TDBLogonForm& CurrentFrame() const;
  void btConnectClick();
  void btnHelpClick();
  bool CheckConnected(TDBLogon& logon, QWidget& page, const char* side);

  std::unique_ptr<Ui::TDBToDBLogonForm> ui;
  TDBLogon* FSourceLogon;
  TDBLogon* FTargetLogon;
  std::unique_ptr<TDBLogonForm> FSourceFrame;
  std::unique_ptr<TDBLogonForm> FTargetFrame;
};
