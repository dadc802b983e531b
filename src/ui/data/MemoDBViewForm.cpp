/*
 * Shows a text or memo field in a byte-text editor with Find, Find Next and Replace, in a font
 * kept in the application settings under "Font". The first edit in the memo begins an edit on the
 * link through MemoEdited. Apply copies the bytes into the link only while it is editing.
 * ShowValue reloads the memo from the link and sets read-only from the link. The font is read once
 * at construction and written back whenever one is chosen. ShowFont applies it to the memo.
 */
#include "ui/data/MemoDBViewForm.h"

#include "base/AppConfigUtils.h"
#include "base/log/Log.h"
#include "ui/data/FieldDataLink.h"
#include "ui/forms/Prompter.h"
#include "ui_MemoDBViewForm.h"

#include <QColor>
#include <QFontDatabase>
#include <QFontDialog>
#include <QInputDialog>

namespace {

constexpr const char* kFontKey = "Font";

} // namespace

QFont ToQFont(const TFontSetting& font) {
  QFont qfont(QString::fromStdString(font.Name), font.Size);
  qfont.setBold(font.Bold);
  qfont.setItalic(font.Italic);
  qfont.setUnderline(font.Underline);
  qfont.setStrikeOut(font.Strikeout);
  return qfont;
}

TFontSetting FromQFont(const QFont& font, const std::string& color) {
  TFontSetting setting;
  setting.Name = font.family().toStdString();
  // A font given in pixels has no point size, so the default size of 10 is kept.
  setting.Size = font.pointSize() > 0 ? font.pointSize() : setting.Size;
  setting.Bold = font.bold();
  setting.Italic = font.italic();
  setting.Underline = font.underline();
  setting.Strikeout = font.strikeOut();
  setting.Color = color;
  return setting;
}

TMemoDBViewForm::TMemoDBViewForm(QWidget* parent) : TDBViewForm(parent), ui(std::make_unique<Ui::TMemoDBViewForm>()) {
  ui->setupUi(this);
  // Added to the form so their shortcuts work while the page is shown.
  addActions({ui->actFind, ui->actFindNext, ui->actReplace});
  connect(ui->DBMemo, &TByteTextEdit::Edited, this, &TMemoDBViewForm::MemoEdited);
  connect(ui->actFind, &QAction::triggered, this, [this] {
    const QString text = QInputDialog::getText(this, tr("Find"), tr("Text to find:"));
    // An empty search text or a cancelled dialog does nothing.
    if (!text.isEmpty()) ui->DBMemo->Find(text);
  });
  connect(ui->actFindNext, &QAction::triggered, this, [this] { ui->DBMemo->FindNext(); });
  connect(ui->actReplace, &QAction::triggered, this, [this] {
    bool ok = false;
    const QString text = QInputDialog::getText(this, tr("Replace"), tr("Replace the match with:"), {}, {}, &ok);
    // Checks ok rather than the text, so an empty replacement is allowed.
    if (ok) ui->DBMemo->Replace(text);
  });
  ReadFontSetting();
}

TMemoDBViewForm::~TMemoDBViewForm() = default;

void TMemoDBViewForm::ReadFontSetting() {
  // The system fixed-pitch font is the default used when no setting is stored or it cannot be
  // read.
  FFont = FromQFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), "clDefault");
  const std::string text = ReadAppSetting(kFontKey);
  if (!text.empty()) {
    try {
      StringToFont(text, FFont, true);
    } catch (const std::exception& e) {
      // The setting stays as it is until a font is chosen; the editor opens all the same.
      FFont = FromQFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), "clDefault");
      TLog::GetDefaultLogger().Log(TLogLevel::Warn, std::string("TMemoDBViewForm: ") + e.what());
      GetPrompter().ShowMessage(TMessageKind::Warning, "The font setting \"" + text +
                                                           "\" cannot be read; the default fixed-pitch font is used.");
    }
  }
  ShowFont();
}

void TMemoDBViewForm::ShowFont() {
  ui->DBMemo->SetEditorFont(ToQFont(FFont));
  const int rgb = ColorToRgb(FFont.Color);
  // clDefault gives -1, which leaves the memo's text colour as it is.
  if (rgb >= 0) ui->DBMemo->SetTextColor(QColor::fromRgb(static_cast<QRgb>(rgb)));
}

std::string TMemoDBViewForm::GetFileFilter() const { return "Text file (*.txt)|*.txt|All (*.*)|*.*"; }

// True only while the memo holds unsaved changes and the link is editing.
bool TMemoDBViewForm::IsModified() const { return ui->DBMemo->IsModified() && DataLink && DataLink->Editing(); }

void TMemoDBViewForm::Apply() {
  if (!DataLink || !DataLink->Editing()) return;
  // A cleared memo is empty text, never NULL.
  DataLink->SetValue(ui->DBMemo->Bytes());
  // After the copy, the memo counts as saved.
  ui->DBMemo->MarkSaved();
}

void TMemoDBViewForm::Bind(FieldDataLink* link) {
  DataLink = link;
  ShowValue();
}

void TMemoDBViewForm::ShowValue() {
  // Read-only is lifted while the new bytes are set, then set again from the link.
  ui->DBMemo->SetReadOnly(false);
  // A NULL field shows as an empty memo.
  ui->DBMemo->SetBytes(DataLink ? DataLink->Value().value_or(std::string()) : std::string());
  ui->DBMemo->SetReadOnly(!DataLink || DataLink->ReadOnly());
}

void TMemoDBViewForm::Unbind() {
  DataLink = nullptr;
  ui->DBMemo->SetBytes({});
}

void TMemoDBViewForm::MemoEdited() {
  // Only the first change begins the edit; later ones are ignored.
  if (!DataLink || DataLink->Editing()) return;
  try {
    DataLink->Edit();
  } catch (const std::exception& e) {
    GetPrompter().ShowMessage(TMessageKind::Error, e.what());
    // When the edit is refused, the reason is shown and the memo goes back to the link's value.
    ShowValue();
  }
}

void TMemoDBViewForm::ChooseFont() {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, ToQFont(FFont), this);
  // The dialog does not pick colours, so the current colour word is kept.
  if (ok) UseChosenFont(FromQFont(chosen, FFont.Color));
}

void TMemoDBViewForm::UseChosenFont(const TFontSetting& font) {
  FFont = font;
  ShowFont();
  // Every chosen font is stored at once, which replaces a setting that could not be read.
  WriteAppSetting(kFontKey, FontToString(FFont, true));
}

QAction* TMemoDBViewForm::FindAction() const { return ui->actFind; }
QAction* TMemoDBViewForm::FindNextAction() const { return ui->actFindNext; }
QAction* TMemoDBViewForm::ReplaceAction() const { return ui->actReplace; }
