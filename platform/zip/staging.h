// All-or-nothing installation of extracted files. Each file is first written beside its final
// place under a temporary name; Commit() then puts them in place in order, keeping every file
// it replaces under a backup name until the last one is in, and only then deletes the backups.
// Any failure, or a staging that is dropped without Commit(), undoes everything: new files
// removed, replaced files and their attributes restored, folders made by this staging removed.
//
// A crash in the middle of Commit() (only renames happen there) can leave some files new and
// the rest old, with the old ones still beside them as "~vantrel-<n>.old"; a crash before
// it leaves only "~vantrel-<n>.new" files. Both are plain files that a later installation
// ignores; nothing is lost.
//
// Not thread-safe: one staging belongs to one extraction on one thread.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "fs.h"

namespace zip {

class Staging {
 public:
  Staging() = default;
  ~Staging();
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;

  // Creates `directory` and every missing parent, remembering what it made; links on the way
  // are followed (this is for the target directory).
  bool MakeDirectories(const fs::PathString& directory);

  // Creates the folders `base`/components[0]/... in turn where missing, remembering what it
  // made; an existing link or file on the way is refused.
  bool MakeFolders(const fs::PathString& base, const std::vector<fs::PathString>& components);

  // Opens a new temporary file in `folder` for the file that will be `finalPath`; it must be
  // written and closed by the caller before Commit(). False if the file cannot be created.
  bool Stage(const fs::PathString& folder, const fs::PathString& finalPath, fs::OutputFile& out);

  // The path of the file last returned by Stage(), for setting its attributes once closed.
  const fs::PathString& LastStagedPath() const { return files_.back().staged; }

  // Puts every staged file in place; on failure everything is undone and false returned.
  bool Commit();

  // Undoes everything (also done by the destructor when Commit() has not succeeded).
  void Rollback();

 private:
  struct StagedFile {
    fs::PathString folder;
    fs::PathString finalPath;
    fs::PathString staged;
    fs::PathString backup;  // empty: nothing was replaced
    std::uint32_t oldAttributes = 0;
    bool inPlace = false;
  };

  bool PickFreeName(const fs::PathString& folder, const char* suffix, fs::PathString& name);
  bool PutInPlace(StagedFile& file);

  std::vector<fs::PathString> madeDirectories_;
  std::vector<StagedFile> files_;
  std::set<fs::PathString> finalNames_;  // folded case
  std::uint64_t counter_ = 0;
  bool done_ = false;
};

}  // namespace zip
