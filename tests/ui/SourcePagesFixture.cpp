#include "SourcePagesFixture.h"

#include "ui/pages/DestDataViewer.h"

#include <QLabel>
#include <QVBoxLayout>

namespace uitest {

PassPage::PassPage(const std::string& className) {
  setObjectName(QString::fromStdString(className));
  auto* layout = new QVBoxLayout(&WorkPanel());
  layout->addWidget(new QLabel(QString::fromStdString(className), &WorkPanel()));
}

void PassPage::LoadFromSession() {
  if (OnLoad) OnLoad(*this);
}

SourcePagesFactory::SourcePagesFactory() { CurrentSessionPageFactory = this; }

SourcePagesFactory::~SourcePagesFactory() { CurrentSessionPageFactory = nullptr; }

std::unique_ptr<TWizardDlg> SourcePagesFactory::Pass(const std::string& className) const {
  auto page = std::make_unique<PassPage>(className);
  page->OnLoad = [this](TWizardDlg& self) {
    if (OnPassLoad) OnPassLoad(self);
  };
  return page;
}

std::unique_ptr<TDestDataViewer> SourcePagesFactory::CreateTableDestDataViewer() const {
  class NoViewer : public TDestDataViewer {
  public:
    // View does nothing, so the destination data viewer opens nothing.
    void View(TDestOptions&) override {}
  };
  return std::make_unique<NoViewer>();
}

std::string PageClass(const TWizardDlg& page) {
  if (dynamic_cast<const PassPage*>(&page)) return page.objectName().toStdString();
  return page.metaObject()->className();
}

} // namespace uitest
