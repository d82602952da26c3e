// Key pairs and signed archives made by the tests themselves (no key is ever stored).
#pragma once

#include <string>

#include "sec1_key.h"
#include "test_tree.h"

namespace ziptest {

// A fresh P-256 key pair from the maker's tool code.
sign::P256KeyPair NewKey();

// Writes `archive` to `path` and signs it in place with `key`; throws on failure.
void WriteSigned(const stdfs::path& path, const std::string& archive, const sign::P256KeyPair& key);

}  // namespace ziptest
