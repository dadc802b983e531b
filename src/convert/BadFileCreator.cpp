/*
 * Writes the rows a reader rejects into a comma-separated UTF-8 file with a BOM, placed in the app
 * config folder under the file name of the reader's bad-file name. Init must come first: it
 * records the reader and copies its column names and header flag into the writer. The file is
 * opened by the first written row, so a run without rejects never opens it. Finish closes the file
 * and deletes it when no row was written.
 */
#include "convert/BadFileCreator.h"

#include "base/LogUtils.h"
#include "base/TxtLine.h"
#include "platform/rtl/Files.h"
#include "rows/DataReader.h"

TBadFileCreator::TBadFileCreator() : FWriter(std::make_unique<TTxtWriter>()) { FWriter->SetEncoding("UTF-8 + BOM"); }

TBadFileCreator::~TBadFileCreator() = default;

void TBadFileCreator::Init(TDataReader& reader) {
  FReader = &reader;
  // Only the file part of the reader's name is kept, so the file always lands in the config
  // folder.
  FFileName = GetAppConfigFolder() + rtl::ExtractFileName(reader.GetBadFileName());
  FWriter->SetDelimiter(",");
  FWriter->SetQuote('"');
  FWriter->SetHasHeader(reader.HasHeader());
  FColumnCount = reader.GetColumnCount();
  rtl::StringList names;
  for (int column = 0; column < FColumnCount; ++column) names.Add(reader.GetFieldName(column));
  FWriter->SetFieldNames(names);
  FWriter->SetSourceFieldNames(names);
}

void TBadFileCreator::WriteCurrentRow() {
  OpenFile();
  FWriter->BeginRecord();
  for (int column = 0; column < FColumnCount; ++column)
    FWriter->SetValue(column, std::string(FReader->GetValue(column)));
  FWriter->Write();
  FHasRows = true;
}

// The row's values plus the reason as one extra column are joined by TxtLine and handed over as
// raw text, not as a writer record.
void TBadFileCreator::WriteCurrentRow(std::string_view reason) {
  std::vector<std::string> values;
  values.reserve(FColumnCount + 1);
  for (int column = 0; column < FColumnCount; ++column) values.emplace_back(FReader->GetValue(column));
  values.emplace_back(reason);
  AppendRows(TxtLine(values));
}

void TBadFileCreator::AppendRows(std::string_view text) {
  OpenFile();
  FWriter->WriteLines(text);
  FHasRows = true;
}

void TBadFileCreator::Finish() {
  CloseFile();
  DeleteIfEmpty();
}

void TBadFileCreator::OpenFile() {
  if (FOpened) return;
  // This is reset on each opening, so DeleteIfEmpty judges only the rows written since this open.
  FHasRows = false;
  FWriter->SetFileNameAsIs(FFileName);
  FWriter->BeforeWork();
  FOpened = true;
}

void TBadFileCreator::CloseFile() {
  if (!FOpened) return;
  FWriter->AfterWork();
  FOpened = false;
}

void TBadFileCreator::DeleteIfEmpty() const {
  // A file that cannot be deleted stays; the next item with rejects moves it to ".bak".
  if (!FHasRows && !FFileName.empty()) rtl::DeleteFile(FFileName);
}
