#pragma once

#include "convert/files/FlatFileWriter.h"

#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>

/// Writes rows as delimited text, one line per row ended by CR LF: every value enclosed in the
/// quote and escaped as EscapeTxtValue does, so that no value breaks its line.
class TTxtWriter : public TFlatFileWriter {
public:
  void SetDelimiter(std::string_view delimiter) { FDelimiter = delimiter; }
  void SetQuote(char quote) { FQuote = std::string(1, quote); }
  void SetHasHeader(bool hasHeader) noexcept { FHasHeader = hasHeader; }
  void SetSourceFieldNames(const rtl::StringList& names) { FSourceFieldNames = names; }

  /// Opens the file and writes the header line when there is one.
  void BeforeWork() override;
  void BeginRecord() override { FLine.clear(); }
  void SetValue(int column, std::string value) override;
  void Write() override;
  /// Lines already in this file's form, each ended by CR LF, written after everything so far.
  void WriteLines(std::string_view lines) { WriteText(lines); }

private:
  std::string QuotedText(std::string_view text) const;

  std::string FDelimiter;
  std::string FQuote;
  bool FHasHeader = false;
};
