#pragma once

#include "convert/files/FileWriter.h"

#include "platform/rtl/Stream.h"

#include <memory>
#include <string>
#include <string_view>

/// A file writer that writes text into one file stream: an existing file of the same name is
/// kept as name + ".bak", and the new file starts with the byte-order mark of its encoding.
class TFlatFileWriter : public TFileWriter {
public:
  /// Closes the file.
  void AfterWork() override;

protected:
  /// Prepares the folder, moves an existing file to ".bak" (replacing an older backup),
  /// creates the file and writes the byte-order mark. Raises rtl::EIOError.
  void OpenFile();
  /// Writes text in the file's encoding; a character the encoding cannot hold raises
  /// rtl::EConvertError and writes nothing.
  void WriteText(std::string_view text);

  std::string FLine;

private:
  void WriteBOM();

  std::unique_ptr<rtl::FileStream> FStream;
};
