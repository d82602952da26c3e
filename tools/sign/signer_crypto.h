// The maker's side of the P-256 primitives: CNG on Windows (signer_crypto_win.cpp), OpenSSL's
// libcrypto natively (signer_crypto_openssl.cpp).
#pragma once

#include "sec1_key.h"
#include "zip/crypto.h"

namespace sign {

bool GenerateP256(P256KeyPair& key);

// Signs a SHA-256 digest (ECDSA with a fresh random nonce each call).
bool SignP256(const P256KeyPair& key, const zip::crypto::Digest& digest, zip::crypto::P256Signature& signature);

}  // namespace sign
