// The maker's private key file: a P-256 key in SEC1 "EC PRIVATE KEY" PEM, the form that
// `openssl ecparam -name prime256v1 -genkey -noout` writes, with its public point included.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "zip/crypto.h"

namespace sign {

struct P256KeyPair {
  std::array<unsigned char, 32> privateScalar{};
  zip::crypto::P256Point publicPoint{};
};

// Longest key file read: a SEC1 P-256 PEM is about 230 bytes, with parameters about 300.
inline constexpr std::size_t kMaxKeyFileBytes = 16 * 1024;

std::string EncodeSec1Pem(const P256KeyPair& key);

// Finds the "EC PRIVATE KEY" block of `pem` and reads it; on failure says why in `error`.
bool DecodeSec1Pem(std::string_view pem, P256KeyPair& key, std::string& error);

// 130 lower-case hex digits of the public point.
std::string PublicKeyHex(const P256KeyPair& key);

}  // namespace sign
