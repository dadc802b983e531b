#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ConnectionPump;
class DataGridView;
class NavigatorBar;
class QAction;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QueryTableModel;
class ResultRows;
class SqlGridController;
class TByteTextEdit;
class TDBHelper;
class TDBObjectFactory;
class TSqlMruList;

/// The SQL window of one side: SQL typed or loaded is run, after its DEFINE values and macros
/// are filled in, as one query whose rows show in the grid, or as a script whose affected rows
/// and errors show in the information pane. Exactly one of the two panes shows. Nothing a run
/// raises leaves the window: it shows in red in the information pane.
class TSqlForm : public QWidget {
  Q_OBJECT

public:
  static constexpr const char* kRunningRefusal = "A statement is running. Press Stop first.";
  /// Where the place of the line between editor and result is kept (see WindowLayout.h).
  static constexpr const char* kLayoutSection = "SqlForm";
  static constexpr const char* kSplitterKey = "Splitter";
  static constexpr const char* kSaveChangedSql = "The SQL text has changed. Save it?";

  explicit TSqlForm(QWidget* parent = nullptr);
  ~TSqlForm() override;

  /// The side whose connection, dialect and dictionary are used (not owned).
  void SetHelper(TDBObjectFactory& objectFactory);
  void SetSql(const std::string& text);
  /// Loads a file into the editor: a byte-order mark is decoded, text that is no valid UTF-8
  /// reads as Windows-1252, line ends stay. A folder or a file larger than the program reads
  /// raises rtl::EIOError naming it, and the editor keeps its text.
  void LoadSqlFile(const std::string& fileName);
  /// Runs the selection, or the whole text without one (Run, F8, F5).
  void Run();
  /// Runs the selection, or the statement under the cursor without one (Ctrl+Enter).
  void RunStatement();
  bool Running() const { return running_; }
  /// Whether the window may close now: while a run is on it refuses with a message; changed SQL
  /// text is offered for saving (Yes saves through the save dialog, No drops it, Cancel keeps
  /// the window).
  bool CanClose();

  TByteTextEdit& edtSql() const { return *edtSql_; }
  QAction& actRunSql() const { return *actRunSql_; }
  QAction& actRunStatement() const { return *actRunStatement_; }
  QAction& actClear() const { return *actClear_; }
  QAction& actPause() const { return *actPause_; }
  QAction& tbLoad() const { return *tbLoad_; }
  QAction& tbSave() const { return *tbSave_; }
  DataGridView& SqlGrid() const { return *SqlGrid_; }
  NavigatorBar& dbnvgr1() const { return *dbnvgr1_; }
  QPlainTextEdit& memInfo() const { return *memInfo_; }
  QStatusBar& SqlStatusBar() const { return *SqlStatusBar_; }
  /// Whether the grid pane shows (else the information pane).
  bool GridShown() const;
  QueryTableModel* Model() const { return model_.get(); }
  ResultRows* Rows() const { return rows_.get(); }
  /// Editing in the grid, its popup menu and the field editors.
  SqlGridController& GridEdit() const { return *gridEdit_; }

  /// Called after each statement of a script, once the window has taken its count (for tests
  /// that act in the middle of a run).
  std::function<void(std::int64_t statement)> AfterStatement;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void tbLoadClick();
  void tbSaveClick();
  /// Saves the text to a file the user chooses; whether it was saved.
  bool SaveSql();
  void RunText(std::string sql);
  void actPauseExecute();
  void ExecuteSql(std::string sql);
  void OpenQuery(const std::string& sql, bool count);
  void RunScript(const std::string& sql);
  void StatementDone(std::int64_t rowsAffected);
  void ShowRows(bool counted);
  void ShowAffected();
  void ShowStopped();
  void ClearResult();
  void NewRows();
  void SetRunning(bool running);
  void SetInfo(const std::string& text);
  /// Takes the "Executing..." line (and any progress on it) off the information pane.
  void RemoveExecutingLine();
  void AddError(const std::string& message);
  /// Adds the message in red and leaves the pane that shows.
  void AddErrorLine(const std::string& message);
  void ShowGrid(bool grid);

  TByteTextEdit* edtSql_;
  QAction* tbLoad_;
  QAction* tbSave_;
  QAction* actClear_;
  QAction* actRunSql_;
  QAction* actRunStatement_;
  QAction* actPause_;
  QSplitter* splSql_;
  QStackedWidget* panes_;
  NavigatorBar* dbnvgr1_;
  DataGridView* SqlGrid_;
  QPlainTextEdit* memInfo_;
  QStatusBar* SqlStatusBar_;

  TDBObjectFactory* objectFactory_ = nullptr;
  std::unique_ptr<TDBHelper> dbHelper_;
  std::unique_ptr<TSqlMruList> recentFiles_;
  std::unique_ptr<ResultRows> rows_;
  std::unique_ptr<QueryTableModel> model_;
  std::unique_ptr<SqlGridController> gridEdit_;
  /// Lets messages through while a run is on.
  std::unique_ptr<ConnectionPump> pump_;

  QElapsedTimer started_;
  QElapsedTimer lastEvents_;
  double elapsed_ = 0;
  std::int64_t affected_ = 0;
  std::int64_t statements_ = 0;
  bool running_ = false;
  bool stopAsked_ = false;
};
