#pragma once

#include "convert/files/TxtWriter.h"
#include "rows/RejectedRows.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

class TDataReader;

/// Collects the rejected rows of one convert item in its rejected-rows file: "UTF-8 + BOM",
/// comma-separated, every value in double quotes, a header of the reader's column names. The
/// file is opened on the first rejected row (an older file becomes ".bak") and deleted at the
/// end of an item that rejected nothing. One path serves opening, backup, deletion and the notice.
/// Within one run, an item whose file name an earlier item of the run with another source or
/// destination already took (tables whose names differ only in letter case, say) gets the name
/// numbered "~2", "~3"... instead, so that no item's file replaces another's.
class TBadFileCreator : public TRejectedRows {
public:
  TBadFileCreator();
  ~TBadFileCreator() override;
  TBadFileCreator(const TBadFileCreator&) = delete;
  TBadFileCreator& operator=(const TBadFileCreator&) = delete;

  /// A new run begins: every file name is free again.
  void StartRun() { FRunNames.clear(); }
  /// Points at the next item's reader (opened, not owned) and its file in the settings folder;
  /// item names the item's source and destination.
  void Init(TDataReader& reader, const std::string& item = {});
  void StartCreate() noexcept { FHasRows = false; }
  /// One line of the reader's current values, as read.
  void WriteCurrentRow() override;
  /// The reader's current values, as read, and after them the reason why the row was left out.
  void WriteCurrentRow(std::string_view reason) override;
  /// Lines already in rejected-rows form (each ended by CR LF), such as a failed batch's.
  void AppendRows(std::string_view text) override;
  /// Closes the file, and deletes it when the item rejected nothing.
  void Finish() override;

  const std::string& GetFileName() const noexcept override { return FFileName; }
  bool HasRows() const noexcept override { return FHasRows; }

private:
  void OpenFile();
  void CloseFile();
  void DeleteIfEmpty() const;
  /// name, or its first numbered form that no other item of the run took; takes it for item.
  std::string TakeRunFileName(const std::string& name, const std::string& item);

  std::string FFileName;
  bool FHasRows = false;
  bool FOpened = false;
  TDataReader* FReader = nullptr;
  std::unique_ptr<TTxtWriter> FWriter;
  int FColumnCount = 0;
  /// The file names the items of this run took, in lower case, and the item of each.
  std::map<std::string, std::string> FRunNames;
};
