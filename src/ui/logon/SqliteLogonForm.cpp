/*
 * Lets the user pick a SQLite file and password, copies them with the two check boxes between the
 * controls and a TSqliteDBLogonOption, and opens the shared connection. Validate requires a file
 * name. PrepareDatabase creates a missing file, on the target side only, by connecting once with
 * the create option. Connect refuses a missing file and then takes the plain path or the password
 * path, depending on whether a password was typed. FileName trims the typed name and Password
 * keeps it as typed, so every step sees the same two values.
 */
#include "ui/logon/SqliteLogonForm.h"

#include "db/logon/SqliteDBLogonOption.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "ui/forms/FormFunctions.h"
#include "ui/forms/Prompter.h"
#include "ui_SqliteLogonForm.h"

#include <exception>

namespace {

constexpr const char* kFileFilter = "SQLite DB Files (*.db,*.db3,*.sqlite)|*.db;*.db3;*.sqlite";

// A dynamic_cast to a reference throws std::bad_cast when the option is of another kind, so a
// wrong option fails instead of being read or written.
TSqliteDBLogonOption& AsSqlite(TDBLogonOption& option) { return dynamic_cast<TSqliteDBLogonOption&>(option); }

} // namespace

TSqliteLogonForm::TSqliteLogonForm(QWidget* parent)
    : TDBLogonForm(parent), ui(std::make_unique<Ui::TSqliteLogonForm>()) {
  ui->setupUi(this);
  // The filter is a caption and a pattern list divided by "|", with the patterns joined by ";".
  ui->edtSqliteFile->Filter = kFileFilter;
}

TSqliteLogonForm::~TSqliteLogonForm() = default;

void TSqliteLogonForm::InitControls() {
  InitRecentCombo();
  ui->edtSqliteFile->InitialDir = rtl::DocumentsFolder();
  // The target's file may be a new one, which the connect creates.
  ui->edtSqliteFile->MustExist = !IsTargetSide();
}

// Every use works with the trimmed name: the option, the check, the existence test and the
// description. For example, " a.db " becomes "a.db".
std::string TSqliteLogonForm::FileName() const { return rtl::Trim(ui->edtSqliteFile->text().toStdString()); }

// Taken as typed: a blank at either end belongs to the password.
std::string TSqliteLogonForm::Password() const { return ui->edtPassword->text().toStdString(); }

void TSqliteLogonForm::LoadFromOption(TDBLogonOption& option) {
  const TSqliteDBLogonOption& sqlite = AsSqlite(option);
  ui->edtSqliteFile->setText(QString::fromStdString(sqlite.Database));
  ui->edtPassword->setText(QString::fromStdString(sqlite.Password));
  ui->chkSavePassword->setChecked(sqlite.SavePassword);
  // UseUnicode is kept as text in the option, so it is converted here and again in SaveToOption.
  ui->chkUseUnicode->setChecked(rtl::StrToBool(sqlite.UseUnicode));
}

void TSqliteLogonForm::SaveToOption(TDBLogonOption& option) {
  TSqliteDBLogonOption& sqlite = AsSqlite(option);
  sqlite.Database = FileName();
  sqlite.Password = Password();
  sqlite.SavePassword = ui->chkSavePassword->isChecked();
  sqlite.UseUnicode = rtl::BoolToStr(ui->chkUseUnicode->isChecked(), false);
}

bool TSqliteLogonForm::Validate() {
  // A name of blanks only trims to empty and is refused as well.
  if (!FileName().empty()) return true;
  GetPrompter().ShowMessage(TMessageKind::Information, "Please input Sqlite file name.");
  FocusIfPossible(ui->edtSqliteFile);
  return false;
}

void TSqliteLogonForm::PrepareDatabase() {
  // Only the target side creates the file. A missing source file is left for Connect to refuse.
  if (IsTargetSide() && !rtl::FileExists(FileName())) CreateDatabaseFile();
}

void TSqliteLogonForm::CreateDatabaseFile() {
  Connection->SetDatabase(FileName());
  Connection->SetSpecificOption("ForceCreateDatabase", "True");
  Connection->SetSpecificOption("Direct", "True");
  // With a password the data-access layer refuses before any file exists.
  Connection->SetPassword(Password());
  // Without a password the file is created unencrypted. With one, the password also becomes the
  // encryption key.
  if (!Password().empty()) {
    Connection->SetSpecificOption("EncryptionAlgorithm", "leTripleDES");
    Connection->SetSpecificOption("EncryptionKey", Password());
  }
  // The connect creates the file and the disconnect follows at once, so the later Connect opens it
  // with its own encryption settings.
  Connection->Connect();
  Connection->Disconnect();
}

void TSqliteLogonForm::Connect() {
  // Said before anything else: no password opens a file that is not there.
  if (!rtl::FileExists(FileName())) throw rtl::EIOError("The SQLite file \"" + FileName() + "\" does not exist.");
  // Whether a password was typed decides which settings the connection gets.
  if (Password().empty())
    ConnectWithoutPassword();
  else
    ConnectWithPassword();
}

void TSqliteLogonForm::ConnectWithoutPassword() {
  // Clears any encryption settings that CreateDatabaseFile or an earlier attempt with a password
  // left on the shared connection.
  Connection->SetSpecificOption("EncryptionAlgorithm", "leDefault");
  Connection->SetSpecificOption("EncryptionKey", "");
  try {
    Connection->Connect();
  } catch (const std::exception&) {
    // Only std::exception failures get the password hint, passed on through RethrowWithContext;
    // other throws leave unchanged.
    rtl::RethrowWithContext("", std::string(rtl::CRLF) + "Maybe you need input the password." + rtl::CRLF);
  }
}

// Encrypted databases cannot be opened here: one attempt, which the data-access layer refuses
// with its own message.
void TSqliteLogonForm::ConnectWithPassword() {
  Connection->SetSpecificOption("EncryptionAlgorithm", "leTripleDES");
  Connection->SetSpecificOption("EncryptionKey", Password());
  Connection->Connect();
}

// For a typed "a.db" this gives "  Sqlite file: a.db".
std::string TSqliteLogonForm::GetDescription() const { return "  Sqlite file: " + FileName(); }
