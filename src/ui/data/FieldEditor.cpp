/*
 * Builds the three parts of a field editor and wires them together: a FieldDataLink owned here, a
 * view-form selector and an edit form, each chosen by a subclass. Init must run from the subclass
 * constructor, because the virtual Create calls do not reach a subclass from the base constructor.
 * The selector gets the link before the form gets the selector, because the form creates the pages
 * from it. The data source is watched so that its destruction detaches the link.
 */
#include "ui/data/FieldEditor.h"

#include "ui/data/CommonFieldEditForm.h"
#include "ui/data/DBViewFormSelector.h"
#include "ui/data/DataSource.h"
#include "ui/data/FieldDataLink.h"

TFieldEditor::TFieldEditor(QObject* parent) : QObject(parent), FDataLink(std::make_unique<FieldDataLink>()) {}

// The form goes first: its views still point at the selector's link.
TFieldEditor::~TFieldEditor() { FEditForm.reset(); }

void TFieldEditor::Init() {
  FViewFormSelector = CreateViewFormSelector();
  // Needs a link before the form makes it create its pages.
  FViewFormSelector->SetDataLink(FDataLink.get());
  FEditForm = CreateEditForm();
  FEditForm->SetDataLink(FDataLink.get());
  FEditForm->SetViewFormSelector(FViewFormSelector.get());
}

void TFieldEditor::SetDataSource(DataSource* source) {
  // Only the old source's connections to this editor are removed, so a destroyed old source cannot
  // detach the new one.
  if (DataSource* old = FDataLink->Source()) disconnect(old, nullptr, this, nullptr);
  FDataLink->SetSource(source);
  // Resetting through SetSource also drops a pending edit, which a plain QPointer clearing would
  // not.
  if (source) connect(source, &QObject::destroyed, this, [this] { FDataLink->SetSource(nullptr); });
}

void TFieldEditor::SetDataField(std::string field) { FDataLink->SetFieldName(std::move(field)); }

void TFieldEditor::SetReadOnly(bool readOnly) {
  FDataLink->SetReadOnly(readOnly);
  // Hands the link to the form again, through the virtual SetDataLink, after the read-only flag
  // changes.
  FEditForm->SetDataLink(FDataLink.get());
}

bool TFieldEditor::Execute() { return FEditForm->Execute(); }

TStringEditor::TStringEditor(QObject* parent) : TFieldEditor(parent) { Init(); }

std::unique_ptr<TFieldEditForm> TStringEditor::CreateEditForm() { return std::make_unique<TCommonFieldEditForm>(); }

std::unique_ptr<TDBViewFormSelector> TStringEditor::CreateViewFormSelector() {
  return std::make_unique<TStringDBViewFormSelector>();
}

TDateEditor::TDateEditor(QObject* parent) : TFieldEditor(parent) { Init(); }

std::unique_ptr<TFieldEditForm> TDateEditor::CreateEditForm() { return std::make_unique<TCommonFieldEditForm>(); }

std::unique_ptr<TDBViewFormSelector> TDateEditor::CreateViewFormSelector() {
  return std::make_unique<TDateDBViewFormSelector>();
}
