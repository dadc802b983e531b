#pragma once

#include "PublishedSides.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "ui/pages/SessionPageFactory.h"
#include "ui/wizard/WizardDlg.h"

#include <functional>
#include <string>
#include <vector>

namespace uitest {

/// What a stub page was asked to do, with its flags at that moment.
struct StubCall {
  std::string Page;
  std::string Call;
  bool IsBack = false;
  bool WasBack = false;
  bool FromSession = false;
  bool Shown = false;
  bool IsFirst = false;
  TConvertSession* Session = nullptr;
};

/// Every call of every stub page of a test, and every stub's and source model's end, in order.
struct StubRecorder {
  std::vector<StubCall> Calls;
  /// "free <page>: <convert type it read from its session>" and "free source options", in order.
  std::vector<std::string> Ends;

  /// The calls named call, as "<page>" entries in order.
  std::vector<std::string> PagesOf(const std::string& call) const;
};

/// A wizard page that stands in for a real one: it records its loads, saves, checks and
/// activations with the flags, and can be told to fail its check, its save or its next loads.
/// Its save leaves its class name in the session's log-file setting, one ";"-separated entry per
/// save.
class StubPage : public TWizardDlg {
public:
  StubPage(std::string className, StubRecorder& recorder);
  ~StubPage() override;

  void LoadFromSession() override;
  void SaveToSession() override;

  const std::string ClassName;
  bool FailCheck = false;
  bool FailSave = false;
  int FailLoads = 0;
  /// What the page does when it becomes active, as a run page starts its run.
  std::function<void(StubPage&)> OnActivate;

protected:
  bool ValidatePage() override;
  void FormActivate() override;

private:
  void Record(const std::string& call);

  StubRecorder& recorder_;
};

/// The database-to-database page choices with a stub page of each class, named after it; counts
/// "TestFile" as a file item type besides the real ones.
class StubPageFactory : public TDBToDBSessionPageFactory {
public:
  explicit StubPageFactory(StubRecorder& recorder);
  ~StubPageFactory() override;
  StubPageFactory(const StubPageFactory&) = delete;
  StubPageFactory& operator=(const StubPageFactory&) = delete;

  std::unique_ptr<TWizardDlg> NewItemMapDlg() const override;
  std::unique_ptr<TWizardDlg> NewOpenUrlDlg(const std::string& sourceType) const override;
  std::unique_ptr<TWizardDlg> NewOpenSourceDlg(const TConvertTypeOptions& options) const override;
  std::unique_ptr<TWizardDlg> NewSourceSetDlg(const TConvertTypeOptions& options) const override;
  bool IsFileItemType(const std::string& itemType) const override;

  /// Each new stub page is handed here before the wizard gets it.
  std::function<void(StubPage&)> OnPageMade;

protected:
  std::unique_ptr<TWizardDlg> CreatePreviewSummaryDlg() const override;
  std::unique_ptr<TWizardDlg> CreateSimpleSummaryDlg() const override;
  std::unique_ptr<TWizardDlg> CreateOutputDlg() const override;
  std::unique_ptr<TWizardDlg> CreateOutputAllDlg() const override;
  std::unique_ptr<TWizardDlg> CreateSelectSourceDBSchemaDlg() const override;
  std::unique_ptr<TWizardDlg> CreateSelectDestDBSchemaDlg() const override;
  std::unique_ptr<TWizardDlg> CreateOpenTableDlg() const override;
  std::unique_ptr<TWizardDlg> CreateOpenQueryDlg() const override;
  std::unique_ptr<TWizardDlg> CreateSetTableDlg() const override;
  std::unique_ptr<TDestDataViewer> CreateTableDestDataViewer() const override;

private:
  std::unique_ptr<TWizardDlg> Make(const std::string& className) const;

  StubRecorder& recorder_;
};

/// The database-to-database models, with "TestFile" as a file source type whose sets choose
/// tables; the table source options record their end. Published, with its sides, where the
/// windows look for them while it lives.
class StubSessionFactory : public TDBToDBSessionObjectFactory {
public:
  StubSessionFactory(StubRecorder& recorder, const TDBSides& sides);
  ~StubSessionFactory() override;
  StubSessionFactory(const StubSessionFactory&) = delete;
  StubSessionFactory& operator=(const StubSessionFactory&) = delete;

  std::unique_ptr<TSourceOptions> NewSourceOptions(const std::string& itemType) const override;
  std::unique_ptr<TSourceSetChoiceOptions> NewSourceSetChoiceOptions(const std::string& itemType) const override;
  std::unique_ptr<TItemMapSourceColumnOptions>
  NewItemMapSourceColumnOptions(const std::string& sourceType) const override;

private:
  StubRecorder& recorder_;
  PublishedSides published_;
};

} // namespace uitest
