#pragma once

#include "platform/rtl/Encoding.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/StringList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

/// Sizes that steer the block reader. Tests lower them to put block ends where they want.
struct TBlockReaderSizes {
  static constexpr std::int64_t kBlockSize = 4 * 1024 * 1024;
  static constexpr std::int64_t kInMemoryLimit = 100 * 1024 * 1024;
  /// Bytes read past a block end to find a character and line boundary; the smallest block.
  static constexpr std::int64_t kProbeLength = 8;

  std::int64_t BlockSize = kBlockSize;
  /// Files below this size are read into memory whole.
  std::int64_t InMemoryLimit = kInMemoryLimit;
};

/// Reads the lines of a text file one after the other, decoding one block at a time, so that the
/// first lines of a huge file come without loading it. The file stays open until the reader is
/// destroyed. A line that crosses a block end is delivered whole.
class TBlockTextReader {
public:
  explicit TBlockTextReader(TBlockReaderSizes sizes = {});

  /// Opens the file (EIOError when it cannot be opened) and chooses the encoding by its byte-order mark.
  void SetFileName(std::string_view fileName);
  /// "Unicode", "Unicode Big Endian" or "UTF-8"; "" or "Auto Detect" take the byte-order mark's encoding.
  void SetEncoding(std::string_view encodingName);
  void Seek(std::int64_t position);
  bool HasNext();
  /// Moves to the next line; CurrentLine() then holds it, as UTF-8 without its line break.
  void Next();

  const std::string& FileName() const noexcept { return FFileName; }
  const std::string& CurrentLine() const noexcept { return FCurrentLine; }
  int LineNumber() const noexcept { return FLineNumber; }
  const std::string& EncodingName() const noexcept { return FEncodingName; }

private:
  void ReadBlock();
  std::int64_t BlockEnd(std::int64_t length) const;
  bool SplitsCharacterOrLineBreak(std::int64_t offset) const;
  bool EndsWithLineBreak(std::int64_t length) const;
  std::string Decode(std::string_view bytes) const;
  int UnitSize() const noexcept;

  TBlockReaderSizes FSizes;
  std::string FFileName;
  std::string FCurrentLine;
  int FLineNumber = 0;
  std::unique_ptr<rtl::FileStream> FFileStream;
  std::unique_ptr<rtl::MemoryStream> FMemoryStream;
  rtl::Stream* FStream = nullptr;
  std::int64_t FFileSize = 0;
  rtl::StringList FLines;
  bool FPartialLine = false;
  int FLineIndex = 0;
  int FLineCount = 0;
  std::string FEncodingName;
  std::string FBOMName;
  std::string FBuffer;
  rtl::TextEncoding FEncoding = rtl::TextEncoding::Utf8;
};
