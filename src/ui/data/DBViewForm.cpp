/*
 * Gives the default behaviour of a field editor view page, which subclasses override. Bind stores
 * the link and redraws the page. Saving and loading move the value between the link and a
 * user-chosen file, doing nothing without a link or when the choice is cancelled.
 */
#include "ui/data/DBViewForm.h"

#include "platform/rtl/Files.h"
#include "ui/data/FieldDataLink.h"
#include "ui/forms/Prompter.h"

TDBViewForm::TDBViewForm(QWidget* parent) : QWidget(parent) {}

std::string TDBViewForm::GetFileFilter() const { return "All (*.*)|*.*"; }

bool TDBViewForm::IsModified() const { return Modified; }

void TDBViewForm::Apply() {}

void TDBViewForm::Bind(FieldDataLink* link) {
  DataLink = link;
  ShowValue();
}

void TDBViewForm::Unbind() {}

void TDBViewForm::SaveToFile() {
  if (!DataLink) return;
  // Apply first, so edits still held by the page are in the value written.
  Apply();
  const auto fileName = GetPrompter().ChooseFile({{}, GetFileFilter(), false});
  if (!fileName) return;
  // A NULL value writes an empty file.
  rtl::WriteFileAtomically(*fileName, DataLink->Value().value_or(std::string()));
  GetPrompter().ShowMessage(TMessageKind::Information, "File " + *fileName + " saved.");
}

void TDBViewForm::LoadFromFile() {
  if (!DataLink) return;
  const auto fileName = GetPrompter().ChooseFile({{}, GetFileFilter(), true});
  if (!fileName) return;
  const std::string bytes = rtl::ReadFileBytes(*fileName);
  DataLink->SetValue(bytes);
  ShowValue();
}

void TDBViewForm::ChooseFont() {}
