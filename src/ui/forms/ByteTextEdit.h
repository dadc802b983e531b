#pragma once

#include <QWidget>

#include <cstddef>
#include <string>
#include <string_view>

class QsciScintilla;
class QColor;
class QFont;

/// A text editor that holds bytes, not lines: it is filled and read through QScintilla's byte
/// interface, so CR LF, a lone CR, U+2028, NBSP, a leading BOM, NUL and invalid UTF-8 come back
/// exactly as they went in. The only place that uses QScintilla.
class TByteTextEdit : public QWidget {
  Q_OBJECT

public:
  explicit TByteTextEdit(QWidget* parent = nullptr);

  /// Replaces the text; the editor is unmodified afterwards and has no undo steps.
  void SetBytes(std::string_view bytes);
  std::string Bytes() const;
  /// The selected bytes, empty without a selection.
  std::string SelectedBytes() const;
  /// The cursor's byte position in the text.
  std::size_t CursorPosition() const;
  bool IsModified() const;
  /// The present text counts as unmodified.
  void MarkSaved();
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const;
  void SetEditorFont(const QFont& font);
  void SetTextColor(const QColor& color);
  /// SQL highlighting in the system's fixed-pitch font.
  void UseSqlLexer();

  void Cut();
  void Copy();
  void Paste();
  void SelectAll();
  void Undo();
  /// Finds text forward from the cursor; false when there is no further match.
  bool Find(const QString& text);
  bool FindNext();
  /// Replaces the current match.
  void Replace(const QString& text);

  /// The widget that takes the key presses.
  QWidget& Editor() const;

signals:
  /// The user changed the text.
  void Edited();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QsciScintilla* editor_;
  bool filling_ = false;
};
