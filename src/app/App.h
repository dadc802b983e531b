#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TBatchFileCreator;

/// What a program with windows adds to the application object; a program without leaves it
/// empty, and a start without parameters then says how to start it.
struct TWindowedFace {
  /// Creates the main window, runs the message loop and destroys the window and its children
  /// again; the result is the exit code.
  std::function<int()> Run;
  /// Shows an error's message to the user (the exception report).
  std::function<void(const std::string& message)> Report;
  /// The batch-file creator whose dialog the windows show.
  std::function<std::unique_ptr<TBatchFileCreator>()> NewBatchFileCreator;
};

/// The application object: the one object that lives for the whole run of the process. It
/// decides between the command-line run and the windowed run and catches what nothing else
/// handles. The product class creates the single instance; the accessors reach it.
class TApp {
public:
  virtual ~TApp();
  TApp(const TApp&) = delete;
  TApp& operator=(const TApp&) = delete;

  /// The singleton; raises "TApp not create." when there is none.
  static TApp& Instance();
  /// True when the singleton exists and runs with windows.
  static bool IsGUIMode();

  /// True when the process has at least one parameter, whatever it is.
  virtual bool IsCommandLineMode() const;
  virtual void Init();
  /// The whole life of the program; the result is the process's exit code.
  virtual int Run();
  /// The unattended run; the result is its exit code. Without a command-line runner, 1.
  virtual int RunCommandLine();
  /// The operating-system text, then whatever the levels above add.
  virtual std::string GetSystemInfo() const;
  /// An exception nothing else handled: logged on "Global" at error level, then reported (in a
  /// windowed run through the windowed face's report, else on stderr); the error memory log is
  /// cleared so that it is not reported twice.
  void HandleException(const std::exception& e);

  /// Installs what the windows add; set before the application object is made.
  static void SetWindowedFace(TWindowedFace face);
  static const TWindowedFace& GetWindowedFace();
  /// Shows message through the windowed face's report when there is one, else on stderr.
  static void ReportError(const std::string& message);

  /// The file name of path without its folder, the first ".exe" (written so, in lower case) taken out.
  static std::string ApplicationNameOf(std::string_view path);

protected:
  TApp();

  /// The typed accessors' common part: the singleton, or rtl::EInternalError with notCreatedText.
  static TApp& RequireInstance(std::string_view notCreatedText);
  static bool IsCreated();
  /// Makes app the singleton and its owner; raises the silent abort when one exists already.
  static void Adopt(std::unique_ptr<TApp> app);
  /// Frees the singleton, through Shutdown first; nothing when there is none.
  static void FreeInstance();
  /// Frees what the levels built, in their order, while every level is still whole.
  virtual void Shutdown() {}

private:
  /// The windowed branch: the exception log and the error memory log around the window's run.
  int RunWindowed();

  std::string FApplicationName;
};
