#include "WizardStubs.h"

#include "convert/maps/ItemMapSourceColumnOptions.h"
#include "convert/options/ConvertMiscOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/source/FileSourceOptions.h"
#include "convert/source/SourceSetChoiceOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "platform/rtl/Exception.h"
#include "rows/FileReader.h"
#include "ui/pages/DestDataViewer.h"

#include <QLabel>
#include <QVBoxLayout>

namespace uitest {

namespace {

/// A file that has no rows: enough for a source model that is only chosen, never read.
class NoRowsFileReader : public TFileReader {
public:
  // Every member is a no-op. HasNext is false and the record count is 0, so any read sees an empty
  // file.
  void Open() override {}
  void Close() override {}
  void GotoIndex(std::int64_t) override {}
  bool HasNext() override { return false; }
  void Next() override {}
  std::int64_t GetRecordCount() override { return 0; }

protected:
  std::string_view GetFileValue(int) override { return {}; }
};

class TestFileSourceOptions : public TFileSourceOptions {
public:
  TestFileSourceOptions() : TFileSourceOptions(std::make_unique<NoRowsFileReader>()) {}
};

class RecordedTableSourceOptions : public TTableSourceOptions {
public:
  RecordedTableSourceOptions(StubRecorder& recorder, const TDBSides& sides)
      : TTableSourceOptions(sides), recorder_(recorder) {}
  // The "free source options" entry lets tests check that it comes after the entries of every
  // page.
  ~RecordedTableSourceOptions() override { recorder_.Ends.push_back("free source options"); }

private:
  StubRecorder& recorder_;
};

} // namespace

// Filters Calls by name, keeping order and repeats. Two loads of the same page give its name
// twice.
std::vector<std::string> StubRecorder::PagesOf(const std::string& call) const {
  std::vector<std::string> pages;
  for (const StubCall& entry : Calls)
    if (entry.Call == call) pages.push_back(entry.Page);
  return pages;
}

// The object name mirrors ClassName. The layout and label belong to the work panel, so Qt deletes
// them with the page.
StubPage::StubPage(std::string className, StubRecorder& recorder)
    : ClassName(std::move(className)), recorder_(recorder) {
  setObjectName(QString::fromStdString(ClassName));
  auto* layout = new QVBoxLayout(&WorkPanel());
  layout->addWidget(new QLabel(QString::fromStdString("Work panel of " + ClassName), &WorkPanel()));
}

StubPage::~StubPage() {
  // Reads the session's convert type while being destroyed, so the session must still be alive at
  // that moment. A page without a session records "no session".
  recorder_.Ends.push_back("free " + ClassName + ": " +
                           (Session ? Session->ConvertTypeOptions->ConvertType.Text() : std::string("no session")));
}

void StubPage::Record(const std::string& call) {
  // Takes a snapshot of the page's flags and session pointer at the moment of the call.
  recorder_.Calls.push_back({ClassName, call, IsBack, WasBack, FromSession, Shown, IsFirst, Session});
}

void StubPage::LoadFromSession() {
  Record("load");
  // FailLoads counts down. With 1, the first load throws and the next one succeeds, which lets a
  // test check a retry.
  if (FailLoads > 0) {
    --FailLoads;
    throw rtl::Exception(ClassName + " cannot load");
  }
}

void StubPage::SaveToSession() {
  Record("save");
  // The throw comes before the write, so a failed save leaves LogFile unchanged. Session is
  // dereferenced without a check and must be set.
  if (FailSave) throw rtl::Exception(ClassName + " cannot save");
  Session->MiscOptions->LogFile += ClassName + ";";
}

bool StubPage::ValidatePage() {
  Record("check");
  // The check is recorded whether it passes or fails.
  return !FailCheck;
}

void StubPage::FormActivate() {
  Record("activate");
  // The call is recorded before OnActivate, which may move the wizard on by itself.
  if (OnActivate) OnActivate(*this);
}

StubPageFactory::StubPageFactory(StubRecorder& recorder) : recorder_(recorder) { CurrentSessionPageFactory = this; }

// Clears the registration whatever factory was registered at that point.
StubPageFactory::~StubPageFactory() { CurrentSessionPageFactory = nullptr; }

std::unique_ptr<TWizardDlg> StubPageFactory::Make(const std::string& className) const {
  auto page = std::make_unique<StubPage>(className, recorder_);
  // The source-set page is always a first page and has no way back.
  if (className == "TSelectSourceDBSchemaDlg") page->DropFrameButton("btnBack");
  // OnPageMade sees each page before the wizard does, so a test can set failure flags or
  // OnActivate on it.
  if (OnPageMade) OnPageMade(*page);
  return page;
}

std::unique_ptr<TWizardDlg> StubPageFactory::NewItemMapDlg() const { return Make("TItemMapDlg"); }

std::unique_ptr<TWizardDlg> StubPageFactory::NewOpenUrlDlg(const std::string& sourceType) const {
  return Make("TOpenUrlDlg for " + sourceType);
}

std::unique_ptr<TWizardDlg> StubPageFactory::NewOpenSourceDlg(const TConvertTypeOptions& options) const {
  // Source types that become "TestFile" after StripSetSuffix get a stub config page; the shape
  // test expects it for both TestFileToTable and TestFileSetToTable. Any other type goes to the
  // base factory.
  if (StripSetSuffix(options.SourceType) == "TestFile") return Make("TTestFileConfigDlg");
  return TDBToDBSessionPageFactory::NewOpenSourceDlg(options);
}

std::unique_ptr<TWizardDlg> StubPageFactory::NewSourceSetDlg(const TConvertTypeOptions& options) const {
  // Only the set form gets the stub set page.
  if (options.SourceType == "TestFileSet") return Make("TTestFileSetDlg");
  return TDBToDBSessionPageFactory::NewSourceSetDlg(options);
}

bool StubPageFactory::IsFileItemType(const std::string& itemType) const {
  return itemType == "TestFile" || TDBToDBSessionPageFactory::IsFileItemType(itemType);
}

std::unique_ptr<TWizardDlg> StubPageFactory::CreatePreviewSummaryDlg() const { return Make("TPreviewSummaryDlg"); }
std::unique_ptr<TWizardDlg> StubPageFactory::CreateSimpleSummaryDlg() const { return Make("TSimpleSummaryDlg"); }
std::unique_ptr<TWizardDlg> StubPageFactory::CreateOutputDlg() const { return Make("TOutputDlg"); }
std::unique_ptr<TWizardDlg> StubPageFactory::CreateOutputAllDlg() const { return Make("TOutputAllDlg"); }
std::unique_ptr<TWizardDlg> StubPageFactory::CreateSelectSourceDBSchemaDlg() const {
  return Make("TSelectSourceDBSchemaDlg");
}
std::unique_ptr<TWizardDlg> StubPageFactory::CreateSelectDestDBSchemaDlg() const {
  return Make("TSelectDestDBSchemaDlg");
}
std::unique_ptr<TWizardDlg> StubPageFactory::CreateOpenTableDlg() const { return Make("TOpenTableDlg"); }
std::unique_ptr<TWizardDlg> StubPageFactory::CreateOpenQueryDlg() const { return Make("TOpenQueryDlg"); }
std::unique_ptr<TWizardDlg> StubPageFactory::CreateSetTableDlg() const { return Make("TSetTableDlg"); }

std::unique_ptr<TDestDataViewer> StubPageFactory::CreateTableDestDataViewer() const {
  // View does nothing, so a test never opens a real data view.
  class StubViewer : public TDestDataViewer {
  public:
    void View(TDestOptions&) override {}
  };
  return std::make_unique<StubViewer>();
}

StubSessionFactory::StubSessionFactory(StubRecorder& recorder, const TDBSides& sides)
    : TDBToDBSessionObjectFactory(sides), recorder_(recorder), published_(sides) {
  CurrentSessionObjectFactory = this;
}

StubSessionFactory::~StubSessionFactory() { CurrentSessionObjectFactory = nullptr; }

std::unique_ptr<TSourceOptions> StubSessionFactory::NewSourceOptions(const std::string& itemType) const {
  // TestFile gets options over an empty file, and Table gets options that record their
  // destruction. Every other type comes from the base factory.
  if (itemType == "TestFile") return std::make_unique<TestFileSourceOptions>();
  if (itemType == "Table") return std::make_unique<RecordedTableSourceOptions>(recorder_, DBSides());
  return TDBToDBSessionObjectFactory::NewSourceOptions(itemType);
}

std::unique_ptr<TSourceSetChoiceOptions>
StubSessionFactory::NewSourceSetChoiceOptions(const std::string& itemType) const {
  // A TestFile set chooses among tables, so it is given the Table choice options.
  return TDBToDBSessionObjectFactory::NewSourceSetChoiceOptions(itemType == "TestFile" ? "Table" : itemType);
}

std::unique_ptr<TItemMapSourceColumnOptions>
StubSessionFactory::NewItemMapSourceColumnOptions(const std::string& sourceType) const {
  // TestFileSet is mapped to TableSet in the same way for the source column options of the item
  // map.
  return TDBToDBSessionObjectFactory::NewItemMapSourceColumnOptions(sourceType == "TestFileSet" ? "TableSet"
                                                                                                : sourceType);
}

} // namespace uitest
