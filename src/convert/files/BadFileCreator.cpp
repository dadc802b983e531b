#include "convert/files/BadFileCreator.h"

#include "base/log/LogUtils.h"
#include "base/text/TxtLine.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Files.h"
#include "rows/DataReader.h"

TBadFileCreator::TBadFileCreator() : FWriter(std::make_unique<TTxtWriter>()) { FWriter->SetEncoding("UTF-8 + BOM"); }

TBadFileCreator::~TBadFileCreator() = default;

void TBadFileCreator::Init(TDataReader& reader, const std::string& item) {
  FReader = &reader;
  FFileName = GetAppConfigFolder() + TakeRunFileName(rtl::ExtractFileName(reader.GetBadFileName()), item);
  FWriter->SetDelimiter(",");
  FWriter->SetQuote('"');
  FWriter->SetHasHeader(reader.HasHeader());
  FColumnCount = reader.GetColumnCount();
  rtl::StringList names;
  for (int column = 0; column < FColumnCount; ++column) names.Add(reader.GetFieldName(column));
  FWriter->SetFieldNames(names);
  FWriter->SetSourceFieldNames(names);
}

std::string TBadFileCreator::TakeRunFileName(const std::string& name, const std::string& item) {
  // Compared in lower case, so that no two items share a file where the file system ignores case.
  std::string taken = name;
  for (int number = 2;; ++number) {
    const auto [place, added] = FRunNames.try_emplace(rtl::LowerCase(taken), item);
    if (added || place->second == item) return taken;
    taken = NumberedRejectedRowsFileName(name, number);
  }
}

void TBadFileCreator::WriteCurrentRow() {
  OpenFile();
  FWriter->BeginRecord();
  for (int column = 0; column < FColumnCount; ++column)
    FWriter->SetValue(column, std::string(FReader->GetValue(column)));
  FWriter->Write();
  FHasRows = true;
}

void TBadFileCreator::WriteCurrentRow(std::string_view reason) {
  std::vector<std::string> values;
  values.reserve(FColumnCount + 1);
  for (int column = 0; column < FColumnCount; ++column) values.emplace_back(FReader->GetValue(column));
  values.emplace_back(reason);
  AppendRows(TxtLine(values));
}

void TBadFileCreator::AppendRows(std::string_view text) {
  // A batch whose rows are all in doubt rejects none: no file is made for it.
  if (text.empty()) return;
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
