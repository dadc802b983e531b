/*
 * Forwards reads, writes and seeks to the owned inner stream. After each read or write it
 * recomputes the percent from the inner position against the announced size and raises OnProgress;
 * seeks report nothing.
 */
#include "base/text/StreamAdapter.h"

#include <utility>

TStreamAdapter::TStreamAdapter(std::unique_ptr<rtl::Stream> inner, std::int64_t size)
    : FInner(std::move(inner)), FSize(size) {
  // Starting at 0 makes the first percentage count from the beginning.
  FInner->SetPosition(0);
}

std::size_t TStreamAdapter::Read(void* buffer, std::size_t count) {
  const std::size_t read = FInner->Read(buffer, count);
  UpdateProgress();
  return read;
}

std::size_t TStreamAdapter::Write(const void* buffer, std::size_t count) {
  const std::size_t written = FInner->Write(buffer, count);
  UpdateProgress();
  return written;
}

std::int64_t TStreamAdapter::Seek(std::int64_t offset, rtl::SeekOrigin origin) { return FInner->Seek(offset, origin); }

void TStreamAdapter::UpdateProgress() {
  // Position 512 of size 2048 gives 25. The value is truncated, and it passes 100 once the
  // position exceeds the size.
  FPercent =
      FSize > 0 ? static_cast<int>(static_cast<double>(FInner->Position()) / static_cast<double>(FSize) * 100) : 0;
  if (OnProgress) OnProgress(*this, FPercent);
}
