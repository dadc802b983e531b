#pragma once

#include "ui/forms/FormManager.h"
#include "ui/forms/MDIPager.h"

#include <memory>

class QTabWidget;
class QWidget;

/// Child windows as tabs of the main window's page control.
class TMDIFormManager : public TFormManager {
public:
  TMDIFormManager(QWidget& ownerForm, QTabWidget& pageControl);

  void SetActiveIndex(int index) override;
  int GetFormCount() const override;
  bool CloseAllForms() override;

  TMDIPager& Pager() const { return *FPager; }

private:
  std::unique_ptr<TMDIPager> FPager;
};
