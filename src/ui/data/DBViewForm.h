#pragma once

#include <QWidget>

#include <string>

class FieldDataLink;
class QAction;

/// One view page of the field editor: shows the linked field's value and edits it.
class TDBViewForm : public QWidget {
  Q_OBJECT

public:
  explicit TDBViewForm(QWidget* parent = nullptr);

  virtual std::string GetFileFilter() const;
  virtual bool IsModified() const;
  /// Hands a change still held by the page to the data link.
  virtual void Apply();
  virtual void Bind(FieldDataLink* link);
  virtual void Unbind();
  /// Writes the field's value to a chosen file, byte for byte.
  virtual void SaveToFile();
  /// Makes a chosen file's bytes the field's value; raises when the field cannot be changed.
  virtual void LoadFromFile();
  virtual void ChooseFont();

  /// The search actions the page offers; none by default.
  virtual QAction* FindAction() const { return nullptr; }
  virtual QAction* FindNextAction() const { return nullptr; }
  virtual QAction* ReplaceAction() const { return nullptr; }

protected:
  /// The page shows the link's value anew.
  virtual void ShowValue() {}

  FieldDataLink* DataLink = nullptr;
  bool Modified = false;
};
