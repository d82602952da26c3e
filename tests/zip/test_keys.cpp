/*
 * Makes P-256 key pairs and signed archives for the tests, turning each false result of the
 * signing code into an exception that ends the test.
 */
#include "test_keys.h"

#include <stdexcept>

#include "archive_signing.h"
#include "signer_crypto.h"

namespace ziptest {

sign::P256KeyPair NewKey() {
  sign::P256KeyPair key;
  if (!sign::GenerateP256(key)) throw std::runtime_error("GenerateP256");
  return key;
}

void WriteSigned(const stdfs::path& path, const std::string& archive, const sign::P256KeyPair& key) {
  WriteFile(path, archive);
  std::string error;
  if (!sign::SignArchive(SystemPath(path), key, error)) throw std::runtime_error("SignArchive: " + error);
}

}  // namespace ziptest
