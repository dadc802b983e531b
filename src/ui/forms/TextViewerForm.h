#pragma once

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TTextViewerForm;
} // namespace Ui

/// "Text": any text shown read-only, byte for byte; a line of many megabytes opens too.
class TTextViewerForm : public QDialog {
  Q_OBJECT

public:
  explicit TTextViewerForm(QWidget* parent = nullptr);
  ~TTextViewerForm() override;

  /// The window's caption, as plain text.
  void SetCaption(const std::string& caption);
  void SetText(const std::string& text);
  /// Sets the text, then shows the window modally.
  void ShowText(const std::string& text);

  Ui::TTextViewerForm& Controls() const { return *ui; }

private:
  std::unique_ptr<Ui::TTextViewerForm> ui;
};

/// Shows caption and text in a new text viewer, modally; the viewer of file previews.
void ShowInTextViewer(const std::string& caption, const std::string& text);
