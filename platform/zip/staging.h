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

  // Opens a new temporary file beside `finalPath` (in the folder `folderLength` characters
  // long at its start) for the file that will be `finalPath`; the caller writes and closes it
  // before Commit(). False if the file cannot be created.
  bool Stage(const fs::PathString& finalPath, std::size_t folderLength, fs::OutputFile& out);

  // Puts every staged file in place; on failure everything is undone and false returned.
  bool Commit();

  // Undoes everything (also done by the destructor when Commit() has not succeeded).
  void Rollback();

 private:
  // Kept for every file until the end, so kept small: the temporary and backup names are
  // rebuilt from their numbers.
  struct StagedFile {
    fs::PathString finalPath;
    std::uint32_t folderLength = 0;
    std::uint32_t oldAttributes = 0;
    std::uint64_t stagedNumber = 0;
    std::uint64_t backupNumber = 0;
    bool hasBackup = false;
    bool inPlace = false;
  };

  fs::PathString OwnPath(const StagedFile& file, std::uint64_t number, bool backup) const;
  bool IsTakenByAnEntry(const fs::PathString& ownPath) const;
  bool PutInPlace(StagedFile& file);
  // Renames `from` to a free temporary (or backup) name beside `file`; its number in `number`.
  bool MoveToOwnName(const StagedFile& file, const fs::PathString& from, bool backup, std::uint64_t& number);
  void Undo(const StagedFile& file);

  std::vector<fs::PathString> madeDirectories_;
  std::vector<StagedFile> files_;
  // Final names that look like this staging's own names (folded case): a temporary or backup
  // name must not be one of them, or it would be put in place over it.
  std::set<fs::PathString> ownLookingNames_;
  std::uint64_t counter_ = 0;
  bool done_ = false;
};

}  // namespace zip
