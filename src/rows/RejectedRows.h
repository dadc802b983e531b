#pragma once

#include <string>
#include <string_view>

/// Where an item's rejected rows go, as lines in the rejected-rows form: the reader's current
/// values as read, or lines a writer hands back (a failed batch, rows lost with a connection).
class TRejectedRows {
public:
  virtual ~TRejectedRows() = default;

  /// One line of the reader's current values.
  virtual void WriteCurrentRow() = 0;
  /// The reader's current values and after them the reason why the row was left out.
  virtual void WriteCurrentRow(std::string_view reason) = 0;
  /// Lines already in rejected-rows form, each ended by CR LF.
  virtual void AppendRows(std::string_view text) = 0;
  /// The item's rows are all in: the place is closed.
  virtual void Finish() = 0;

  /// A row went there in this item.
  virtual bool HasRows() const noexcept = 0;
  /// Where the rows are, as the user finds them.
  virtual const std::string& GetFileName() const noexcept = 0;
};
