#include "WizardScreenshots.h"

#include "WizardStubs.h"

#include "convert/ConvertTypeOptions.h"
#include "convert/MysqlTargetSide.h"
#include "convert/SqliteSourceSide.h"
#include "ui/ConvertWizardFactory.h"

#include <QPixmap>
#include <QTest>

#include <stdexcept>
#include <string>

namespace uitest {

namespace {

/// Runs a wizard of convertType, going Next until the page of that class, which is saved as name.
void Picture(StubPageFactory& pages, const std::string& convertType, const std::string& className, const char* name,
             const std::function<void(const QPixmap&, const char*)>& save) {
  std::string error = "the page was not reached";
  pages.OnPageMade = [&](StubPage& page) {
    page.OnActivate = [&](StubPage& self) {
      if (self.ClassName != className) return self.Next();
      try {
        if (!QTest::qWaitForWindowExposed(&self)) throw std::runtime_error("the page was not shown");
        QTest::qWait(200);
        save(self.grab(), name);
        error.clear();
      } catch (const std::exception& e) {
        error = e.what();
      }
      self.CloseWizard();
    };
  };
  TConvertWizardFactory::Run(std::make_unique<TConvertTypeOptions>(convertType), nullptr);
  pages.OnPageMade = nullptr;
  if (!error.empty()) throw std::runtime_error(std::string(name) + ": " + error);
}

} // namespace

void SaveWizardScreenshots(const std::function<void(const QPixmap&, const char*)>& save) {
  converttest::SqliteSourceSide source;
  converttest::MysqlTargetSide target;
  StubRecorder recorder;
  StubSessionFactory sessions(recorder);
  StubPageFactory pages(recorder);
  Picture(pages, "TableSetToTableSet", "TItemMapDlg", "wizard-frame.png", save);
  Picture(pages, "TableToTable", "TOpenTableDlg", "wizard-frame-first.png", save);
}

} // namespace uitest
