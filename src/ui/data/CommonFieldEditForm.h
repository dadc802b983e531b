#pragma once

#include "ui/data/FieldEditForm.h"

#include <memory>

namespace Ui {
class TCommonFieldEditForm;
} // namespace Ui

/// "Field Data Editor": menus, tool bar and status bar around the view pages of a field editor.
class TCommonFieldEditForm : public TFieldEditForm {
  Q_OBJECT

public:
  explicit TCommonFieldEditForm(QWidget* parent = nullptr);
  ~TCommonFieldEditForm() override;

  void SetDataLink(FieldDataLink* link) override;

  Ui::TCommonFieldEditForm& Controls() const { return *ui; }

protected:
  void RefreshCaption() override;
  void BindSearchActions() override;

private:
  /// Runs one of the view's file or font commands; a failure shows its message.
  void RunOnView(void (*command)(class TDBViewForm&));
  void RunOnFocus(const char* slot);

  std::unique_ptr<Ui::TCommonFieldEditForm> ui;
};
