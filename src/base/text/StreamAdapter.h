#pragma once

#include "platform/rtl/Stream.h"

#include <cstdint>
#include <functional>
#include <memory>

/// Wraps a stream and reports, after every read and write, how far its position has come
/// towards an announced size, in percent. The announced size only serves the percentage: the
/// wrapped stream is never grown to it, so a short transfer leaves a short file.
class TStreamAdapter : public rtl::Stream {
public:
  TStreamAdapter(std::unique_ptr<rtl::Stream> inner, std::int64_t size);

  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, rtl::SeekOrigin origin) override;

  /// Recomputes Percent (0 while the announced size is not positive) and raises OnProgress.
  virtual void UpdateProgress();

  int Percent() const noexcept { return FPercent; }
  rtl::Stream& Inner() noexcept { return *FInner; }

  std::function<void(TStreamAdapter& sender, int percent)> OnProgress;

private:
  int FPercent = 0;
  std::unique_ptr<rtl::Stream> FInner;
  std::int64_t FSize;
};
