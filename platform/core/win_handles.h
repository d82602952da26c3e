// Small owners of Win32 handles and GDI objects: copy deleted, move allowed. Windows only.
#pragma once

#include <windows.h>

#include <utility>

namespace core {

// Holds one handle and closes it through Traits::Close on reset, on move assignment and at
// destruction. Traits::Invalid() marks the empty state and is never passed to Close, so a
// moved-from owner closes nothing.
template <typename Handle, typename Traits>
class UniqueWin32 {
 public:
  UniqueWin32() = default;
  explicit UniqueWin32(Handle handle) : handle_(handle) {}
  UniqueWin32(UniqueWin32&& other) noexcept : handle_(std::exchange(other.handle_, Traits::Invalid())) {}
  UniqueWin32& operator=(UniqueWin32&& other) noexcept {
    if (this != &other) reset(std::exchange(other.handle_, Traits::Invalid()));
    return *this;
  }
  UniqueWin32(const UniqueWin32&) = delete;
  UniqueWin32& operator=(const UniqueWin32&) = delete;
  ~UniqueWin32() { reset(); }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Traits::Invalid(); }
  // The old handle is closed before the new one is stored, so the handle already held must not be
  // passed in: it would be kept after being closed.
  void reset(Handle handle = Traits::Invalid()) {
    if (handle_ != Traits::Invalid()) Traits::Close(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = Traits::Invalid();
};

// Empty means null here. A call that reports failure as INVALID_HANDLE_VALUE needs its own test
// before its result is wrapped.
struct KernelHandleTraits {
  static HANDLE Invalid() { return nullptr; }
  static void Close(HANDLE handle) { CloseHandle(handle); }
};
using UniqueHandle = UniqueWin32<HANDLE, KernelHandleTraits>;

// DeleteObject fails on a font still selected into a device context, so select it out first.
struct FontTraits {
  static HFONT Invalid() { return nullptr; }
  static void Close(HFONT font) { DeleteObject(font); }
};
using UniqueFont = UniqueWin32<HFONT, FontTraits>;

struct BrushTraits {
  static HBRUSH Invalid() { return nullptr; }
  static void Close(HBRUSH brush) { DeleteObject(brush); }
};
using UniqueBrush = UniqueWin32<HBRUSH, BrushTraits>;

struct IconTraits {
  static HICON Invalid() { return nullptr; }
  static void Close(HICON icon) { DestroyIcon(icon); }
};
using UniqueIcon = UniqueWin32<HICON, IconTraits>;

}  // namespace core
