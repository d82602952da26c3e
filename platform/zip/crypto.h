// The two primitives the verification needs, from the platform's own cryptography: CNG on
// Windows (crypto_win.cpp), OpenSSL's libcrypto natively (crypto_openssl.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <memory>

namespace zip::crypto {

using Digest = std::array<unsigned char, 32>;
using P256Point = std::array<unsigned char, 65>;      // 04 || X || Y
using P256Signature = std::array<unsigned char, 64>;  // r || s, big-endian

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  // False once anything failed; Finish() then fails too.
  bool Update(const void* data, std::size_t length);
  bool Finish(Digest& digest);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// True only for a valid ECDSA P-256 signature of `digest` under the public key `point`
// (which must be a point on the curve).
bool VerifyP256(const P256Point& point, const Digest& digest, const P256Signature& signature);

}  // namespace zip::crypto
