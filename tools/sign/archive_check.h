// The maker's check before signing: an archive that the updater could never install is
// refused, judged entry by entry with the extraction's own rules on the archive alone (every
// folder from a folder entry, no two entries of one name in any case).
#pragma once

#include <string>

namespace sign {

// `archivePath` in the system's code page. False when the archive cannot be opened, is no
// ZIP archive, or holds an entry that cannot be installed; `error` then names the first such
// entry as stored and why.
bool CheckArchiveInstalls(const std::string& archivePath, std::string& error);

}  // namespace sign
