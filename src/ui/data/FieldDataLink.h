#pragma once

#include "platform/dac/FieldDef.h"
#include "ui/data/DataSource.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <string>

/// One field of a data source's current row, as a field editor sees it. A value is only written
/// when an edit was begun and posted: opening, moving and closing write nothing.
class FieldDataLink : public QObject {
  Q_OBJECT

public:
  explicit FieldDataLink(QObject* parent = nullptr);

  DataSource* Source() const { return source_; }
  void SetSource(DataSource* source);
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string name) { fieldName_ = std::move(name); }
  /// Read-only as set, or because the rows cannot be changed (as far as known yet).
  bool ReadOnly() const;
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  /// The linked column, -1 when the source has no field of that name.
  int Column() const;
  const dac::FieldDef* Field() const;
  /// The value being edited, else the current row's value; nothing for NULL.
  std::optional<std::string> Value() const;

  bool Editing() const { return editing_; }
  /// Begins an edit of the current row; raises, naming the reason, when it cannot be changed.
  void Edit();
  /// Edit, then the new value.
  void SetValue(std::optional<std::string> value);
  /// Writes the edited value; raises with the database's message and stays editing on failure.
  void Post();
  /// Drops the edited value.
  void Cancel();

signals:
  void EditingChanged(bool editing);

private:
  QPointer<DataSource> source_;
  std::string fieldName_;
  bool readOnly_ = false;
  bool editing_ = false;
  std::optional<std::string> value_;
};
