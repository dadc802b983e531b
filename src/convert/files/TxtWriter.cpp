#include "convert/files/TxtWriter.h"

#include "base/text/TxtLine.h"

void TTxtWriter::BeforeWork() {
  OpenFile();
  if (!FHasHeader) return;
  // Names are escaped like values: a name holding a quote or a line break must not break the header.
  std::string header;
  for (int i = 0; i < FFieldNames.Count(); ++i) {
    if (i > 0) header += FDelimiter;
    header += QuotedText(FFieldNames[i]);
  }
  WriteText(header + "\r\n");
}

void TTxtWriter::SetValue(int column, std::string value) {
  FLine += QuotedText(value);
  if (column < GetFieldCount() - 1) FLine += FDelimiter;
}

void TTxtWriter::Write() { WriteText(FLine + "\r\n"); }

std::string TTxtWriter::QuotedText(std::string_view text) const {
  return FQuote + EscapeTxtValue(text, FQuote.empty() ? '\0' : FQuote.front()) + FQuote;
}
