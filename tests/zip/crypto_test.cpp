// The platform's SHA-256 and P-256 verification against published vectors, the same on every
// platform.
#include "zip/crypto.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "zip/archive_signature.h"

namespace {

// RFC 6979, A.2.5: P-256 with SHA-256, message "sample"; the same vector on every platform.
TEST(P256Vector, KnownSignatureVerifiesAndAFlippedOneDoesNot) {
  // The hex is the byte 04, then the 32-byte X and the 32-byte Y of the public key.
  zip::crypto::P256Point point;
  ASSERT_TRUE(zip::ParsePublicKeyHex(
      "0460FED4BA255A9D31C961EB74C6356D68C049B8923B61FA6CE669622E60F29FB6"
      "7903FE1008B8BC99A41AE9E95628BC64F2F1B20C2D7E9F5177A3C294D4462299",
      point));
  zip::crypto::P256Point rs;  // 04 + r + s, parsed with the same helper
  ASSERT_TRUE(zip::ParsePublicKeyHex(
      "04EFD48B2AACB6A8FD1140DD9CD45E81D69D2C877B56AAF991C34D0EA84EAF3716"
      "F7CB1C942D657C41D436C7A1B6E29F65F3E900DBB9AFF4064DC4AB2F843ACDA8",
      rs));
  zip::crypto::P256Signature signature;
  // The + 1 steps over the 04 byte, which belongs to the point format and not to a signature, so
  // the copy starts at r and runs on into s.
  std::memcpy(signature.data(), rs.data() + 1, signature.size());
  zip::crypto::Sha256 hash;
  zip::crypto::Digest digest;
  ASSERT_TRUE(hash.Update("sample", 6));
  ASSERT_TRUE(hash.Finish(digest));
  EXPECT_TRUE(zip::crypto::VerifyP256(point, digest, signature));
  // Byte 10 lies in r, the first 32 bytes; one wrong bit there must be enough to refuse the
  // signature.
  signature[10] ^= 0x80;
  EXPECT_FALSE(zip::crypto::VerifyP256(point, digest, signature));
  // The same XOR again restores the valid signature, so the last check can fail only through the
  // changed digest.
  signature[10] ^= 0x80;
  digest[0] ^= 1;
  EXPECT_FALSE(zip::crypto::VerifyP256(point, digest, signature));
}

TEST(Sha256Vector, KnownDigests) {
  struct Case {
    std::string input;
    const char* hex;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    zip::crypto::Sha256 hash;
    zip::crypto::Digest digest;
    // Even the million bytes go in with one call, and the empty input must be accepted with size
    // 0.
    ASSERT_TRUE(hash.Update(c.input.data(), c.input.size()));
    ASSERT_TRUE(hash.Finish(digest));
    std::string hex;
    for (unsigned char byte : digest) {
      static constexpr char kDigits[] = "0123456789abcdef";
      // High half first: 0xba gives 11, then 10, so "ba".
      hex += kDigits[byte >> 4];
      hex += kDigits[byte & 15];
    }
    EXPECT_EQ(hex, c.hex) << "input of " << c.input.size() << " bytes";
  }
}

}  // namespace
