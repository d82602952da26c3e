// Small owners of CNG handles, shared by the verifier and the maker's tool on Windows.
#pragma once

#include <windows.h>
#include <bcrypt.h>

#include <utility>

namespace zip::cng {

// Ties CNG provider and key handles to C++ scope, so a caller's early return still releases them.
// A caller constructs an Algorithm, tests ok() before using get(), and lets an import call fill a
// Key through out(). Ok counts every non-negative NTSTATUS as success, informational codes
// included.
inline bool Ok(NTSTATUS status) { return status >= 0; }

class Algorithm {
 public:
  explicit Algorithm(const wchar_t* name) { ok_ = Ok(BCryptOpenAlgorithmProvider(&handle_, name, nullptr, 0)); }
  ~Algorithm() {
    if (ok_) BCryptCloseAlgorithmProvider(handle_, 0);
  }
  Algorithm(const Algorithm&) = delete;
  Algorithm& operator=(const Algorithm&) = delete;
  // Clearing the source's ok_ keeps its destructor from closing the provider a second time.
  Algorithm(Algorithm&& other) noexcept
      : handle_(std::exchange(other.handle_, nullptr)), ok_(std::exchange(other.ok_, false)) {}
  Algorithm& operator=(Algorithm&&) = delete;
  bool ok() const { return ok_; }
  BCRYPT_ALG_HANDLE get() const { return handle_; }

 private:
  BCRYPT_ALG_HANDLE handle_ = nullptr;
  bool ok_ = false;
};

class Key {
 public:
  Key() = default;
  ~Key() {
    if (handle_ != nullptr) BCryptDestroyKey(handle_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  Key(Key&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Key& operator=(Key&&) = delete;
  // Call this only while the Key is empty: a new handle overwrites the old one without destroying
  // it.
  BCRYPT_KEY_HANDLE* out() { return &handle_; }
  BCRYPT_KEY_HANDLE get() const { return handle_; }

 private:
  BCRYPT_KEY_HANDLE handle_ = nullptr;
};

}  // namespace zip::cng
