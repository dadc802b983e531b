#pragma once

#include "ui/forms/ConvertFormManager.h"

#include <QPointer>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TDBObjectFactory;
class TSqlForm;

/// The main window's child windows of the two sides: SQL windows, empty, loaded from a file or
/// showing a table's data, each bound to its side's connection. It knows which side each SQL
/// window runs on, so the window can refuse what would disturb a running script.
class TDBConvertFormManager : public TConvertFormManager {
public:
  using TConvertFormManager::TConvertFormManager;

  /// An empty SQL window: caption prefix + " Query". Each Open... returns the window, or null
  /// when it could not be made (then nothing is bound or run).
  TSqlForm* OpenSourceQuery(const std::string& prefix);
  TSqlForm* OpenTargetQuery(const std::string& prefix);
  /// A SQL window with the file loaded: caption prefix + " " + the file name without folder. A
  /// folder or a file larger than the program reads raises rtl::EIOError and opens no window.
  TSqlForm* OpenSourceSqlFile(const std::string& fileName, const std::string& prefix);
  TSqlForm* OpenTargetSqlFile(const std::string& fileName, const std::string& prefix);
  /// A SQL window that runs sql at once: caption prefix + " " + sql.
  TSqlForm* OpenSourceTableData(const std::string& sql, const std::string& prefix);
  TSqlForm* OpenTargetTableData(const std::string& sql, const std::string& prefix);

  /// Whether a SQL window of that side runs statements now.
  bool IsRunning(const TDBObjectFactory* side) const;
  /// Whether any SQL window runs statements now.
  bool IsRunning() const;
  /// Asks every running SQL window to stop; each returns from its run later.
  void StopRunning();

private:
  enum class TSide { Source, Target };

  static TDBObjectFactory& SideFactory(TSide side);
  TSqlForm* OpenForm(TSide side, const std::string& caption, const std::function<void(TSqlForm&)>& fill);
  TSqlForm* OpenSqlFile(TSide side, const std::string& fileName, const std::string& prefix);
  TSqlForm* OpenTableData(TSide side, const std::string& sql, const std::string& prefix);

  /// Every SQL window opened, with its side; a closed one's pointer is null.
  std::vector<std::pair<QPointer<TSqlForm>, TDBObjectFactory*>> FSqlForms;
};
