#pragma once

#include <memory>
#include <string>

class TConvertTypeOptions;
class TDestDataViewer;
class TWizardDlg;

/// The windows' half of the session object factory: the wizard page of each step and the viewer
/// of a destination after a run, chosen by the task's convert type and item types. The engine's
/// half makes the option models and cannot know windows. Every page and viewer is made without
/// an owner; the caller owns it.
class TConvertSessionPageFactory {
public:
  virtual ~TConvertSessionPageFactory() = default;

  /// The page that chooses a set of source items.
  virtual std::unique_ptr<TWizardDlg> NewSourceSetDlg(const TConvertTypeOptions& options) const = 0;
  /// The page that sets a set of destination items.
  virtual std::unique_ptr<TWizardDlg> NewDestSetDlg(const TConvertTypeOptions& options) const = 0;
  /// The page that opens one source item.
  virtual std::unique_ptr<TWizardDlg> NewOpenSourceDlg(const TConvertTypeOptions& options) const = 0;
  /// The page that sets one destination item.
  virtual std::unique_ptr<TWizardDlg> NewSetTargetDlg(const TConvertTypeOptions& options) const = 0;
  /// The viewer of a destination of that item type after a run.
  virtual std::unique_ptr<TDestDataViewer> NewDestDataViewer(const std::string& destType) const = 0;
  /// The N-to-N "Map Items" page.
  virtual std::unique_ptr<TWizardDlg> NewItemMapDlg() const;
  /// The page that downloads a source file of sourceType from an address: TOpenUrlDlg.
  virtual std::unique_ptr<TWizardDlg> NewOpenUrlDlg(const std::string& sourceType) const;
  /// The previewing summary page when the destination type is exactly "Table", else the simple one.
  std::unique_ptr<TWizardDlg> NewSummaryDlg(const TConvertTypeOptions& options) const;
  /// The single-item run page for a one-to-one task, else the multi-item one.
  std::unique_ptr<TWizardDlg> NewOutputDlg(const TConvertTypeOptions& options) const;
  /// Whether a source of that item type is a file that needs its configuration page.
  virtual bool IsFileItemType(const std::string& itemType) const;

protected:
  /// TPreviewSummaryDlg.
  virtual std::unique_ptr<TWizardDlg> CreatePreviewSummaryDlg() const;
  /// TSimpleSummaryDlg.
  virtual std::unique_ptr<TWizardDlg> CreateSimpleSummaryDlg() const;
  /// TOutputDlg.
  virtual std::unique_ptr<TWizardDlg> CreateOutputDlg() const;
  /// TOutputAllDlg.
  virtual std::unique_ptr<TWizardDlg> CreateOutputAllDlg() const;
};

/// The pages of database-to-database tasks: tables and queries. Each choice raises, naming the
/// options or the item type, for a type it has no page for.
class TDBToDBSessionPageFactory : public TConvertSessionPageFactory {
public:
  /// "TableSet": the source schema's tables.
  std::unique_ptr<TWizardDlg> NewSourceSetDlg(const TConvertTypeOptions& options) const override;
  /// "TableSet": the destination schema.
  std::unique_ptr<TWizardDlg> NewDestSetDlg(const TConvertTypeOptions& options) const override;
  /// "Table" or "Query", a set's member type counting.
  std::unique_ptr<TWizardDlg> NewOpenSourceDlg(const TConvertTypeOptions& options) const override;
  /// "Table", a set's member type counting.
  std::unique_ptr<TWizardDlg> NewSetTargetDlg(const TConvertTypeOptions& options) const override;
  /// "Table", a set's member type counting.
  std::unique_ptr<TDestDataViewer> NewDestDataViewer(const std::string& destType) const override;

protected:
  /// TSelectSourceDBSchemaDlg.
  virtual std::unique_ptr<TWizardDlg> CreateSelectSourceDBSchemaDlg() const;
  /// TSelectDestDBSchemaDlg.
  virtual std::unique_ptr<TWizardDlg> CreateSelectDestDBSchemaDlg() const;
  /// TOpenTableDlg.
  virtual std::unique_ptr<TWizardDlg> CreateOpenTableDlg() const;
  /// TOpenQueryDlg.
  virtual std::unique_ptr<TWizardDlg> CreateOpenQueryDlg() const;
  /// TSetTableDlg.
  virtual std::unique_ptr<TWizardDlg> CreateSetTableDlg() const;
  /// TTableDestDataViewer.
  virtual std::unique_ptr<TDestDataViewer> CreateTableDestDataViewer() const;
};

/// The page factory the windows use (not owned); null until one is published.
extern TConvertSessionPageFactory* CurrentSessionPageFactory;
/// CurrentSessionPageFactory; raises when none is published.
TConvertSessionPageFactory& PublishedSessionPageFactory();
