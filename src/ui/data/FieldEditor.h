#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

class DataSource;
class FieldDataLink;
class TDBViewFormSelector;
class TFieldEditForm;

/// Edits the current value of one field of a data source in a modal form. Set DataSource,
/// DataField and ReadOnly, then Execute. When the data source goes away, the editor lets go of it.
class TFieldEditor : public QObject {
  Q_OBJECT

public:
  explicit TFieldEditor(QObject* parent = nullptr);
  ~TFieldEditor() override;

  void SetDataSource(DataSource* source);
  void SetDataField(std::string field);
  void SetReadOnly(bool readOnly);

  /// Shows the form; false when there is no data source.
  bool Execute();

  TFieldEditForm& EditForm() const { return *FEditForm; }
  FieldDataLink& DataLink() const { return *FDataLink; }

protected:
  /// Makes the parts; called by the subclasses' constructors, as they choose them.
  void Init();
  virtual std::unique_ptr<TFieldEditForm> CreateEditForm() = 0;
  virtual std::unique_ptr<TDBViewFormSelector> CreateViewFormSelector() = 0;

private:
  std::unique_ptr<FieldDataLink> FDataLink;
  std::unique_ptr<TDBViewFormSelector> FViewFormSelector;
  std::unique_ptr<TFieldEditForm> FEditForm;
};

/// For text, number and memo fields: the "Text" page.
class TStringEditor : public TFieldEditor {
  Q_OBJECT

public:
  explicit TStringEditor(QObject* parent = nullptr);

protected:
  std::unique_ptr<TFieldEditForm> CreateEditForm() override;
  std::unique_ptr<TDBViewFormSelector> CreateViewFormSelector() override;
};

/// For date, time and date-time fields: the "DateTime" page.
class TDateEditor : public TFieldEditor {
  Q_OBJECT

public:
  explicit TDateEditor(QObject* parent = nullptr);

protected:
  std::unique_ptr<TFieldEditForm> CreateEditForm() override;
  std::unique_ptr<TDBViewFormSelector> CreateViewFormSelector() override;
};
