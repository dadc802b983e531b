/*
 * Wraps a QScintilla editor so that text goes in and comes out as raw bytes through Scintilla
 * messages rather than through QString. SetBytes fills the editor with the Edited signal held
 * back, and leaves it with no undo history and no modified state. Bytes and SelectedBytes read the
 * editor's own buffer back. Edits made by the user reach the owner only through Edited. Escape is
 * held back from the editor so that a dialog around it can still close.
 */
#include "ui/forms/ByteTextEdit.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>
#include <QKeyEvent>

#include <QVBoxLayout>

TByteTextEdit::TByteTextEdit(QWidget* parent) : QWidget(parent), editor_(new QsciScintilla(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(editor_);
  // Focus given to this wrapper passes on to the editor, so key presses land where the text is.
  setFocusProxy(editor_);
  editor_->setUtf8(true);
  editor_->setEolVisibility(false);
  editor_->setWrapMode(QsciScintilla::WrapNone);
  // Margin 1 is hidden, so no symbol margin takes space beside the text.
  editor_->setMarginWidth(1, 0);
  editor_->SendScintilla(QsciScintillaBase::SCI_SETHSCROLLBAR, 1);
  editor_->SendScintilla(QsciScintillaBase::SCI_SETVSCROLLBAR, 1);
  // Key presses for the editor pass through eventFilter first, which is where Escape is held back.
  editor_->installEventFilter(this);
  connect(editor_, &QsciScintilla::textChanged, this, [this] {
    // textChanged also fires while SetBytes fills the editor; filling_ keeps those programmatic
    // changes from counting as the user's edits.
    if (!filling_) emit Edited();
  });
}

void TByteTextEdit::SetBytes(std::string_view bytes) {
  filling_ = true;
  // Scintilla will not change a read-only document, so the flag is lifted for the fill and then
  // put back as it was.
  const bool readOnly = editor_->isReadOnly();
  editor_->setReadOnly(false);
  editor_->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
  // Appended with its length: a NUL or an invalid sequence goes in as it is.
  editor_->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.data());
  // The fill is dropped from the undo history, so Undo cannot bring back the previous text or an
  // empty editor.
  editor_->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  // The save point makes IsModified false until the user edits.
  editor_->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
  editor_->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0L);
  editor_->setReadOnly(readOnly);
  filling_ = false;
}

bool TByteTextEdit::eventFilter(QObject* watched, QEvent* event) {
  // Escape is the window's: it goes on, unhandled, to close a dialog.
  if (watched == editor_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    event->ignore();
    // Returning true keeps the key from the editor, and the ignored event then travels on to the
    // parent widgets.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

std::string TByteTextEdit::Bytes() const {
  const auto length = static_cast<std::size_t>(editor_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
  // The pointer is into the editor's buffer and is copied out at once; a null pointer or a zero
  // length gives an empty string.
  const auto* data = reinterpret_cast<const char*>(editor_->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  return length == 0 || !data ? std::string() : std::string(data, length);
}

std::string TByteTextEdit::SelectedBytes() const {
  const auto start = static_cast<std::size_t>(editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
  const auto end = static_cast<std::size_t>(editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
  // Selection ends are byte offsets, so they cut Bytes directly; an empty selection, where end
  // equals start, gives an empty string.
  return end > start ? Bytes().substr(start, end - start) : std::string();
}

std::size_t TByteTextEdit::CursorPosition() const {
  return static_cast<std::size_t>(editor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
}

bool TByteTextEdit::IsModified() const { return editor_->SendScintilla(QsciScintillaBase::SCI_GETMODIFY) != 0; }
QWidget& TByteTextEdit::Editor() const { return *editor_; }
void TByteTextEdit::MarkSaved() { editor_->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT); }
void TByteTextEdit::SetReadOnly(bool readOnly) { editor_->setReadOnly(readOnly); }
bool TByteTextEdit::IsReadOnly() const { return editor_->isReadOnly(); }
void TByteTextEdit::SetEditorFont(const QFont& font) { editor_->setFont(font); }

void TByteTextEdit::UseSqlLexer() {
  // The lexer is parented to the editor and goes with it; the fixed font is applied as the default
  // and to every style.
  auto* lexer = new QsciLexerSQL(editor_);
  const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  lexer->setDefaultFont(font);
  lexer->setFont(font);
  editor_->setLexer(lexer);
}

void TByteTextEdit::SetTextColor(const QColor& color) {
  // Both the default style's foreground and QScintilla's own colour are set, so the colour holds
  // whichever one the editor draws from.
  editor_->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, QsciScintillaBase::STYLE_DEFAULT, color);
  editor_->setColor(color);
}

void TByteTextEdit::Cut() { editor_->cut(); }
void TByteTextEdit::Copy() { editor_->copy(); }
void TByteTextEdit::Paste() { editor_->paste(); }
void TByteTextEdit::SelectAll() { editor_->selectAll(); }
void TByteTextEdit::Undo() { editor_->undo(); }

bool TByteTextEdit::Find(const QString& text) {
  // Plain text, ignoring case, not whole words only, with no wrap, so at the end of the text the
  // search gives false.
  return editor_->findFirst(text, /*re=*/false, /*cs=*/false, /*wo=*/false, /*wrap=*/false);
}

bool TByteTextEdit::FindNext() { return editor_->findNext(); }
void TByteTextEdit::Replace(const QString& text) { editor_->replace(text); }
