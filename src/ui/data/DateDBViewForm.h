#pragma once

#include "ui/data/DBViewForm.h"
#include "ui/data/DateValueText.h"

#include <memory>

namespace Ui {
class TDateDBViewForm;
} // namespace Ui

/// The "DateTime" page: a date and time picker for the years 100 to 9999 that keeps the value's
/// form and fraction digits. A value the picker cannot hold shows as read-only text.
class TDateDBViewForm : public TDBViewForm {
  Q_OBJECT

public:
  explicit TDateDBViewForm(QWidget* parent = nullptr);
  ~TDateDBViewForm() override;

  std::string GetFileFilter() const override;
  bool IsModified() const override;
  void Bind(FieldDataLink* link) override;
  void Unbind() override;

  Ui::TDateDBViewForm& Controls() const { return *ui; }

protected:
  void ShowValue() override;

private:
  void Picked();

  std::unique_ptr<Ui::TDateDBViewForm> ui;
  /// The value the picker started from.
  TDateValue FShown;
  bool FFilling = false;
};
