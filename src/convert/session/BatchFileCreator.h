#pragma once

#include <memory>
#include <string>

/// The dialog that makes a batch file, as the engine drives it; the windows implement it.
class TBatchFileCreateDialog {
public:
  virtual ~TBatchFileCreateDialog() = default;

  /// Shows the session file and proposes the log and batch file names (DeriveFileNames).
  virtual void SetSessionFile(const std::string& fileName) = 0;
  /// Runs the dialog; true when a batch file was made.
  virtual bool Execute() = 0;
};

/// The entry to the batch-file dialog.
class TBatchFileCreator {
public:
  virtual ~TBatchFileCreator() = default;

  virtual std::unique_ptr<TBatchFileCreateDialog> CreateDialog() = 0;
  /// Creates the dialog, runs it and frees it.
  void Execute();
  /// The same with the session file set in the dialog first.
  void ExecuteForSession(const std::string& sessionFile);
};
