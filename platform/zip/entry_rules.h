// The rules an archive's entries must meet to be installed, in one place for the extraction
// and for the maker's check before signing. Entries are judged one at a time, in the order of
// the central directory; the first entry that fails a rule stops the installation.
//
// Not thread-safe: one EntryRules belongs to one walk over one archive.
#pragma once

#include <unzip.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "entry_name.h"
#include "fs.h"

namespace zip {

// Entries taken from one archive; the staging remembers each file until the end.
inline constexpr std::uint64_t kMaxEntries = 200000;

// Where an entry's folder comes from and who judges two entries of one name.
enum class EntryScope {
  // Extracting over a target directory: a file's folder may be there already, which the
  // extraction asks of the file system; names differing only in case are one file there.
  kOverTargetDirectory,
  // The archive on its own, as its maker checks it: a file's folder must come from an earlier
  // folder entry (which makes its parents too), and no two entries may name one file, or a
  // file and a folder, in any case (compared as Windows compares names).
  kArchiveAlone,
};

enum class EntryFault {
  kNone,
  kTooManyEntries,   // more than kMaxEntries
  kUnreadableName,   // not valid in its encoding (UTF-8 when flagged, else the code page)
  kBadName,          // see EntryVerdict::name
  kEncrypted,        // a file entry whose data is encrypted
  kNoFolderEntry,    // kArchiveAlone: no earlier folder entry makes this file's folder
  kSameName,         // kArchiveAlone: an earlier file has this name, in some case
  kFileAndFolder,    // kArchiveAlone: a file and a folder of one name
};

struct EntryVerdict {
  EntryFault fault = EntryFault::kNone;
  NameVerdict name = NameVerdict::kOk;  // why, for kBadName
  bool Passed() const { return fault == EntryFault::kNone; }
};

// The verdict as a phrase for messages, e.g. "holds a \"..\" component, which ...".
std::string ToString(const EntryVerdict& verdict);

// An entry that passed: a folder or a file, and its path below the target, in components.
struct CheckedEntry {
  bool folder = false;
  std::vector<fs::PathString> components;
};

// The name buffer that a walk hands to minizip: the longest accepted name and one byte more,
// so that a longer name is seen to be longer.
using EntryNameBuffer = char[kMaxEntryNameBytes + 1];

class EntryRules {
 public:
  explicit EntryRules(EntryScope scope) : scope_(scope) {}

  // Judges the next entry from its central-directory record `info` and its name as minizip
  // read it into `name`. On a pass fills `entry`.
  EntryVerdict Check(const unz_file_info64& info, const EntryNameBuffer& name, CheckedEntry& entry);

 private:
  enum class Kind { kFile, kFolder };
  EntryVerdict CheckAlone(const CheckedEntry& entry);

  EntryScope scope_;
  std::uint64_t count_ = 0;
  // kArchiveAlone: every path made so far (a folder entry's parents included), folded.
  std::map<fs::PathString, Kind> made_;
};

}  // namespace zip
