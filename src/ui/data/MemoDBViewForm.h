#pragma once

#include "ui/data/DBViewForm.h"
#include "ui/data/FontText.h"

#include <memory>

namespace Ui {
class TMemoDBViewForm;
} // namespace Ui

class QFont;

/// The "Text" page: the value in a byte-exact text editor, with the font of the "Font" setting.
class TMemoDBViewForm : public TDBViewForm {
  Q_OBJECT

public:
  explicit TMemoDBViewForm(QWidget* parent = nullptr);
  ~TMemoDBViewForm() override;

  std::string GetFileFilter() const override;
  bool IsModified() const override;
  void Apply() override;
  void Bind(FieldDataLink* link) override;
  void Unbind() override;
  void ChooseFont() override;
  /// The memo takes the font and it is stored as "Font".
  void UseChosenFont(const TFontSetting& font);
  const TFontSetting& Font() const { return FFont; }

  QAction* FindAction() const override;
  QAction* FindNextAction() const override;
  QAction* ReplaceAction() const override;

  Ui::TMemoDBViewForm& Controls() const { return *ui; }

protected:
  void ShowValue() override;

private:
  void ReadFontSetting();
  void ShowFont();
  void MemoEdited();

  std::unique_ptr<Ui::TMemoDBViewForm> ui;
  TFontSetting FFont;
};

/// The font of a setting as Qt has it, and back.
QFont ToQFont(const TFontSetting& font);
TFontSetting FromQFont(const QFont& font, const std::string& color);
