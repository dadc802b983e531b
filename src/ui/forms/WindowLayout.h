#pragma once

#include <QByteArray>

#include <string>
#include <string_view>

class QSplitter;

/// Window places, sizes and splitter positions kept between runs, in "layout.ini" of the per-user
/// settings folder: one section per window, one key per part. The values are Qt's own state bytes,
/// written as hex text.

/// The file's full name.
std::string GetWindowLayoutFileName();
/// Empty when nothing was kept, or the kept text is no state at all.
QByteArray ReadWindowLayout(std::string_view section, std::string_view key);
/// A file that cannot be written is logged and otherwise ignored: a window closes all the same.
void WriteWindowLayout(std::string_view section, std::string_view key, const QByteArray& state);

/// A splitter whose handle is wide enough to find and drawn apart from the panes beside it.
void ShowSplitterHandle(QSplitter& splitter);
