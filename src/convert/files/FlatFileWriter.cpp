/*
 * Opens one output file per run and keeps an existing file of that name as ".bak". It writes the
 * encoding's byte-order mark first, then converts UTF-8 text to the encoding on each write.
 * AfterWork closes the file by releasing the stream.
 */
#include "convert/files/FlatFileWriter.h"

#include "base/text/FileEncoding.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"

void TFlatFileWriter::AfterWork() { FStream.reset(); }

void TFlatFileWriter::OpenFile() {
  // A stream left open from an earlier run is released before the rename, so the old file can be
  // moved.
  FStream.reset();
  PrepareFolder();
  if (rtl::FileExists(FFileName)) {
    const std::string backup = FFileName + ".bak";
    // When the rename fails, nothing has been created yet and the existing file stays as it was.
    if (!rtl::RenameFile(FFileName, backup))
      throw rtl::EIOError("Cannot move \"" + FFileName + "\" to \"" + backup + "\".");
  }
  FStream = std::make_unique<rtl::FileStream>(FFileName, rtl::FileMode::Create);
  WriteBOM();
}

void TFlatFileWriter::WriteBOM() {
  const std::string_view bom = WriteEncodingOfName(FEncoding).Bom;
  FStream->Write(bom.data(), bom.size());
}

void TFlatFileWriter::WriteText(std::string_view text) {
  const TWriteEncoding& encoding = WriteEncodingOfName(FEncoding);
  // An encoding with no text conversion takes the UTF-8 bytes unchanged.
  if (!encoding.Text) {
    FStream->Write(text.data(), text.size());
    return;
  }
  const std::string bytes = rtl::FromUtf8(text, *encoding.Text);
  FStream->Write(bytes.data(), bytes.size());
}
