#pragma once

#include "base/log/Clock.h"
#include "convert/options/OptionsFactory.h"
#include "convert/task/SessionFileSetting.h"
#include "platform/rtl/StringList.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class TConvertSession;
class TConvertSessionExecutor;
class TLogConvertOutputer;
class TMRUListFileStore;
class TConvertTypeOptions;
class TDestOptions;
class TDestSetContainOptions;
class TDestSetOptions;
class TItemMapDestColumnOptions;
class TItemMapOptions;
class TItemMapSourceColumnOptions;
class TSourceOptions;
class TSourceSetChoiceOptions;
class TSourceSetOptions;
class TTableStructureHandOver;

/// What the command-line run needs from the factory: sessions from files, the executor and the
/// log outputer.
class TSessionObjectFactory {
public:
  virtual ~TSessionObjectFactory() = default;

  /// The file's extension (with its dot, letter case counting) is that of a session kind.
  virtual bool IsSessionFile(const std::string& fileName) const = 0;
  /// A session of the kind the file stores (or its extension names), loaded from it; the caller
  /// owns it. Raises, and makes no session, for a missing or unreadable file, a file whose kind
  /// cannot be told, a kind without models, and whatever loading raises.
  virtual std::unique_ptr<TConvertSession> NewSessionFromFile(const std::string& fileName) const = 0;
  virtual std::unique_ptr<TConvertSessionExecutor> NewSessionExecutor(const std::string& unused) const = 0;
  /// Run lines into logFile and onto standard error, with a progress line when that is a terminal.
  virtual std::unique_ptr<TLogConvertOutputer> NewOutputer(const std::string& unused,
                                                           const std::string& logFile) const = 0;
  /// Started before a session is loaded to be run at once, and handed over when the run begins:
  /// what loading read of the target's tables then serves the run's first reading
  /// (TTableStructureHandOver). Null without a target side.
  virtual std::unique_ptr<TTableStructureHandOver> NewTargetStructureHandOver() const = 0;
};

/// Turns convert types and item types into the option models of a task, on the database sides
/// it was made with. The sets, maps, choices and containers ask it for every inner model they
/// hold. Session kinds are registered by file extension, each with its file setting.
class TConvertSessionObjectFactory : public TSessionObjectFactory, public TOptionsFactory {
public:
  /// The executors and outputers it makes read clock (not owned), which outlives them.
  TConvertSessionObjectFactory(const TDBSides& sides, TClock& clock) : TOptionsFactory(sides), FClock(clock) {}

  bool IsSessionFile(const std::string& fileName) const override;
  std::unique_ptr<TConvertSession> NewSessionFromFile(const std::string& fileName) const override;
  std::unique_ptr<TConvertSessionExecutor> NewSessionExecutor(const std::string& unused) const override;
  std::unique_ptr<TLogConvertOutputer> NewOutputer(const std::string& unused,
                                                   const std::string& logFile) const override;
  std::unique_ptr<TTableStructureHandOver> NewTargetStructureHandOver() const override;

  /// The convert type registered for the extension (with its dot), letter case ignored; empty
  /// when none is.
  std::string GetConvertTypeByFileExt(const std::string& ext) const;
  /// Three empty texts when none is registered for the convert type, or without one.
  TSessionFileSetting GetSessionFileSetting(std::optional<TConvertType> convertType) const;
  /// A session built on options (it owns them from now on) with its kind's file setting, listing
  /// its files in SavedTasks and skipping empty sources as SkipEmptySources says; it keeps to
  /// this factory, which must outlive it.
  std::unique_ptr<TConvertSession> NewSession(std::unique_ptr<TConvertTypeOptions> options) const;
  /// "Txt", "Csv", "Tsv", "Ini", "Excel", "Xml", "Json" and "Rdf", letter case counting.
  static bool IsFileItemType(const std::string& itemType);

  /// One item for a one-to-one task, else a set of the stripped source type ("SetTypeNTo1" or
  /// "SetTypeNToN"); raises naming the options for any other shape.
  std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions& options) const override;
  /// One item for one-to-one and N-to-1 tasks, a set of the stripped destination type for N-to-N.
  std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions& options) const override;
  std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions& options) const override;

  /// Extension (with its dot) = convert type, in registration order.
  rtl::StringList SessionTypes;
  std::map<TConvertType, TSessionFileSetting> SessionFileSettings;
  /// The saved-tasks list of the sessions it makes (not owned); without one nothing is listed.
  TMRUListFileStore* SavedTasks = nullptr;
  /// Whether the sessions it makes skip items whose source has no records.
  bool SkipEmptySources = false;

protected:
  /// Fills both registries; the most derived constructor calls it.
  void Register();
  virtual void RegisterSessionTypes() = 0;
  virtual void RegisterSessionFileFilters() = 0;

private:
  TClock& FClock;
};

/// The factory of database-to-database tasks: tables and queries.
class TDBToDBSessionObjectFactory : public TConvertSessionObjectFactory {
public:
  /// The models read from and write to the given sides (not owned), which outlive the factory;
  /// its runs read clock (not owned), which outlives them too.
  explicit TDBToDBSessionObjectFactory(const TDBSides& sides, TClock& clock = SystemClock());

  /// "Table" or "Query".
  std::unique_ptr<TSourceOptions> NewSourceOptions(const std::string& itemType) const override;
  /// "Table": the chosen tables of a schema.
  std::unique_ptr<TSourceSetChoiceOptions> NewSourceSetChoiceOptions(const std::string& itemType) const override;
  /// "Table".
  std::unique_ptr<TDestOptions> NewDestOptions(const std::string& itemType) const override;
  /// "Table": the destination schema.
  std::unique_ptr<TDestSetContainOptions> NewDestSetContainOptions(const std::string& itemType) const override;
  /// "TableSet": the chosen tables.
  std::unique_ptr<TItemMapSourceColumnOptions>
  NewItemMapSourceColumnOptions(const std::string& sourceType) const override;
  /// "TableSet": the tables of the destination schema.
  std::unique_ptr<TItemMapDestColumnOptions> NewItemMapDestColumnOptions(const std::string& destType) const override;

protected:
  /// ".uld", ".ulq", ".uls" and ".ula".
  void RegisterSessionTypes() override;
  void RegisterSessionFileFilters() override;
};
