/*
 * Implements TFormManager by passing each call to its own TMDIPager.
 */
#include "ui/forms/MDIFormManager.h"

#include <QTabWidget>

TMDIFormManager::TMDIFormManager(QWidget& ownerForm, QTabWidget& pageControl)
    : FPager(std::make_unique<TMDIPager>(ownerForm, pageControl)) {}

void TMDIFormManager::SetActiveIndex(int index) { FPager->SetActiveIndex(index); }

// The form count is the number of tabs, empty ones included.
int TMDIFormManager::GetFormCount() const { return FPager->PageControl().count(); }

bool TMDIFormManager::CloseAllForms() { return FPager->CloseAllForms(); }
