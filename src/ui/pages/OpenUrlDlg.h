#pragma once

#include "ui/wizard/WizardDlg.h"

#include <memory>
#include <string>

class TFileDownloader;
class TFileSourceOptions;
class TGUIProgressMonitor;
struct TProgressDisplay;
namespace Ui {
class TOpenUrlDlg;
} // namespace Ui

/// The first page of a task whose source file lies at an address: it downloads the file into a
/// local file (proposed in the settings folder's "downloads/") and records both in the file
/// source options. Next passes only after a complete download of the address shown into the
/// file shown. During a download only Stop and Cancel act; closing stops the download first.
class TOpenUrlDlg : public TWizardDlg {
  Q_OBJECT

public:
  explicit TOpenUrlDlg(std::string sourceType);
  ~TOpenUrlDlg() override;

  void LoadFromSession() override;
  void SaveToSession() override;

  /// The file proposed for an address: the settings folder's "downloads/", the address's last
  /// part without query and extension ("a" when empty), and the source type's extension.
  std::string ProposedFileName(const std::string& url) const;

  /// The task's source item type ("Csv", "Excel"...).
  const std::string SourceType;

protected:
  bool ValidatePage() override;

private:
  /// The first refusal of the address or the file, shown with its control focused; false then.
  bool ValidateInput();
  void SaveFileClick();
  void SetDownloading(bool downloading);
  std::string Url() const;
  std::string SaveToFileName() const;

  std::unique_ptr<Ui::TOpenUrlDlg> ui;
  std::unique_ptr<TProgressDisplay> FDisplay;
  std::unique_ptr<TGUIProgressMonitor> FMonitor;
  std::unique_ptr<TFileDownloader> FDownloader;
  TFileSourceOptions* FSourceOptions = nullptr;
  /// The address and file of the last complete download.
  std::string FCompleteUrl;
  std::string FCompleteFile;
};

/// The message with the password of url, if it holds one, shown as "***".
std::string HideUrlPassword(const std::string& message, const std::string& url);
