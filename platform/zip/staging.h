// All-or-nothing installation of extracted files. Each file is first written beside its final
// place under a temporary name; Commit() then puts them in place, keeping every file it
// replaces under a backup name until the last one is in, and only then deletes the backups.
// Files whose final name no other file shares are put in place on several threads; those that
// share one (or look like a temporary name) after them, in the order they were added, so that
// the last of a name wins.
// Any failure, or a staging that is dropped without Commit(), undoes everything: new files
// removed, replaced files and their attributes restored, folders made by this staging removed.
//
// A crash in the middle of Commit() (only renames happen there) can leave some files new and
// the rest old, with the old ones still beside them as "~vantrel-<n>.old"; a crash before
// it leaves only "~vantrel-<n>.new" files. Both are plain files that a later installation
// ignores; nothing is lost.
//
// Threading: one staging belongs to one extraction, whose walk (the planning thread) makes
// every call but CreateTemporary(), which the threads writing the files' data may call at the
// same time as each other and as the walk. Commit() runs threads of its own and ends them.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <unordered_map>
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
  // made; an existing link or file on the way is refused. `base` must be a known folder.
  bool MakeFolders(const fs::PathString& base, const std::vector<fs::PathString>& components);

  // True when `folder` is a folder (no link, unless `followLinks`): one made or found by this
  // staging, or one the file system shows now (which is then remembered).
  bool IsFolder(const fs::PathString& folder, bool followLinks);

  // Records a file that will be `finalPath`, in the folder `folderLength` characters long at
  // its start. Returns the record's index; `number` is the temporary name to try first.
  std::size_t Add(const fs::PathString& finalPath, std::size_t folderLength, std::uint64_t& number);

  // Creates the temporary file for a file added as `finalPath`, `folderLength`: under `number`,
  // or a later free number when that name is taken (`number` then says which). Opened for
  // writing without sharing; the caller writes and closes it. Any thread.
  bool CreateTemporary(const fs::PathString& finalPath, std::size_t folderLength, std::uint64_t& number,
                       fs::OutputFile& out);

  // Record `index` has its temporary file under `number`, written whole, and still `open`
  // (it is then renamed through that handle and closed when put in place) or closed. A file
  // that is never reported is never touched by the undo.
  void Created(std::size_t index, std::uint64_t number, fs::OutputFile open);

  // Puts every staged file in place, on up to `threads` threads; on failure, or when a
  // recorded file was never created, everything is undone and false returned.
  bool Commit(unsigned threads);

  // Undoes everything (also done by the destructor when Commit() has not succeeded).
  void Rollback();

 private:
  // Kept for every file until the end, so kept small: the temporary and backup names are
  // rebuilt from their numbers.
  struct StagedFile {
    fs::PathString finalPath;
    fs::OutputFile open;  // the temporary file, while it is held open
    std::uint32_t folderLength = 0;
    std::uint32_t oldAttributes = 0;
    std::uint64_t stagedNumber = 0;
    std::uint64_t backupNumber = 0;
    bool created = false;
    bool ordered = false;  // shares its final name, or looks like a temporary one
    bool hasBackup = false;
    bool inPlace = false;
  };

  bool IsTakenByAnEntry(const fs::PathString& ownPath) const;
  // A free temporary (or backup) number beside `finalPath`, not the name of an entry.
  std::uint64_t NextNumber(const fs::PathString& finalPath, std::size_t folderLength, bool backup);
  bool PutInPlace(StagedFile& file);
  // Renames `from` to a free temporary (or backup) name beside `file`; its number in `number`.
  bool MoveToOwnName(const StagedFile& file, const fs::PathString& from, bool backup, std::uint64_t& number);
  void Undo(StagedFile& file);

  std::vector<fs::PathString> madeDirectories_;
  // Folders known to be there (folded case -> made by this staging), so that each is probed
  // once at most, and none inside a folder made here (which holds only what this staging made).
  std::unordered_map<fs::PathString, bool> knownFolders_;
  std::vector<StagedFile> files_;
  // Hash of each final name (folded case) -> the file added last under it; a name whose hash
  // another name shares is treated as shared.
  std::unordered_map<std::size_t, std::size_t> finalNames_;
  // Final names that look like this staging's own names (folded case): a temporary or backup
  // name must not be one of them, or it would be put in place over it.
  mutable std::mutex namesMutex_;
  std::set<fs::PathString> ownLookingNames_;
  std::atomic<bool> anyOwnLookingName_{false};
  std::atomic<std::uint64_t> counter_{0};
  bool done_ = false;
};

}  // namespace zip
