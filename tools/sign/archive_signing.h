// Signing an update archive in place: its end record's comment becomes the signature block
// (an earlier comment or signature is replaced), so the archive stays one file.
#pragma once

#include <string>

#include "sec1_key.h"

namespace sign {

// `archivePath` in the system's code page. On failure `error` says why (no such file, no ZIP
// archive, a key whose parts do not match, a write that failed).
bool SignArchive(const std::string& archivePath, const P256KeyPair& key, std::string& error);

}  // namespace sign
