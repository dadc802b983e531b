#pragma once

#include <optional>
#include <string>

enum class TMessageKind { Information, Warning, Error };

/// The button that answered a three-way question.
enum class TAnswer { Yes, No, Cancel };

/// What a file choice asks for. Filter is "description|patterns" pairs joined by "|", patterns
/// separated by ";" ("SQLite DB Files (*.db,*.db3,*.sqlite)|*.db;*.db3;*.sqlite").
struct TFileChoice {
  std::string Folder;
  std::string Filter;
  /// Only an existing file can be chosen; otherwise any name, for a file to be created.
  bool MustExist = true;
};

/// Every message box, question and file choice of the windows goes through the process-wide
/// prompter, so that tests can answer them and read what was shown.
class TPrompter {
public:
  virtual ~TPrompter() = default;

  /// A message with an OK button.
  virtual void ShowMessage(TMessageKind kind, const std::string& text) = 0;
  /// A confirmation with OK and Cancel; true for OK.
  virtual bool Confirm(const std::string& text) = 0;
  /// A question with Yes and No under its own caption; true for Yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
  /// A question with Yes, No and Cancel under its own caption; closing it answers Cancel.
  virtual TAnswer AskYesNoCancel(const std::string& caption, const std::string& text) = 0;
  /// The chosen file's path, or nothing when the choice was cancelled.
  virtual std::optional<std::string> ChooseFile(const TFileChoice& choice) = 0;
  /// A line of text typed into an empty field under caption and prompt, or nothing on Cancel.
  virtual std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt) = 0;
};

/// The process-wide prompter: the one installed last, else the one showing Qt dialogs.
TPrompter& GetPrompter();

/// Installs prompter as the process-wide one for its lifetime; the previous one comes back after.
class TScopedPrompter {
public:
  explicit TScopedPrompter(TPrompter& prompter);
  ~TScopedPrompter();
  TScopedPrompter(const TScopedPrompter&) = delete;
  TScopedPrompter& operator=(const TScopedPrompter&) = delete;

private:
  TPrompter* FPrevious;
};
