#include "staging.h"

#include <algorithm>
#include <string>
#include <thread>

#include "parallel_steps.h"

namespace zip {
namespace {

// Tries of a free temporary or backup name before giving up (names left by a crashed run).
constexpr int kMaxNameAttempts = 1000;
constexpr int kUndoAttempts = 3;
constexpr auto kUndoPause = std::chrono::milliseconds(20);

// The folder holding `path`, or empty at a root.
fs::PathString ParentOf(const fs::PathString& path) {
  std::size_t at = path.size();
  while (at > 0 && !fs::IsSeparator(path[at - 1])) --at;
  if (at == 0) return {};
  fs::PathString parent = path.substr(0, at);
  if (parent.size() == path.size()) return {};
  return fs::WithoutTrailingSeparators(parent);
}

constexpr char kOwnPrefix[] = "~vantrel-";

bool LooksLikeOwnName(const fs::PathString& path, std::size_t folderLength) {
  std::size_t at = folderLength + 1;
  if (path.size() < at + sizeof kOwnPrefix - 1) return false;
  for (std::size_t i = 0; kOwnPrefix[i] != '\0'; ++i) {
    fs::PathChar c = path[at + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<fs::PathChar>(c - 'A' + 'a');
    if (c != static_cast<fs::PathChar>(kOwnPrefix[i])) return false;
  }
  return true;
}

// The temporary ("~vantrel-<n>.new") or backup ("~vantrel-<n>.old") name beside `finalPath`.
fs::PathString OwnPath(const fs::PathString& finalPath, std::size_t folderLength, std::uint64_t number, bool backup) {
  std::string name = kOwnPrefix + std::to_string(number) + (backup ? ".old" : ".new");
  fs::PathString path = finalPath.substr(0, folderLength);
  path += fs::kSeparator;
  path.append(name.begin(), name.end());
  return path;
}

// Each step of the undo is tried again a few times: a rename or deletion may be refused for a
// moment (a scanner holding the file, say).
template <typename Step>
bool Retried(Step step) {
  for (int attempt = 1; attempt < kUndoAttempts; ++attempt) {
    if (step()) return true;
    std::this_thread::sleep_for(kUndoPause);
  }
  return step();
}

}  // namespace

Staging::~Staging() {
  if (!done_) Rollback();
}

bool Staging::MakeDirectories(const fs::PathString& directory) {
  std::vector<fs::PathString> missing;
  fs::PathString path = fs::WithoutTrailingSeparators(directory);
  fs::PathString target = path;
  while (!path.empty()) {
    fs::Kind kind = fs::Probe(path, true);
    if (kind == fs::Kind::kDirectory) break;
    if (kind != fs::Kind::kMissing) return false;
    missing.push_back(path);
    fs::PathString parent = ParentOf(path);
    if (parent == path) break;
    path = std::move(parent);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!fs::MakeDirectory(*it)) return false;
    madeDirectories_.push_back(*it);
  }
  knownFolders_.emplace(fs::FoldCase(target), !missing.empty());
  return true;
}

bool Staging::MakeFolders(const fs::PathString& base, const std::vector<fs::PathString>& components) {
  // From the deepest folder up to the first one that is known or there (usually the parent:
  // folder entries come in order), then down again, creating.
  std::vector<std::size_t> ends;
  fs::PathString path = base;
  for (const fs::PathString& component : components) {
    path += fs::kSeparator;
    path += component;
    ends.push_back(path.size());
  }
  std::size_t missing = ends.size();
  while (missing > 0) {
    fs::PathString folder = path.substr(0, ends[missing - 1]);
    auto known = knownFolders_.find(fs::FoldCase(folder));
    if (known != knownFolders_.end()) break;
    auto parent = knownFolders_.find(fs::FoldCase(path.substr(0, missing > 1 ? ends[missing - 2] : base.size())));
    bool insideOwnFolder = parent != knownFolders_.end() && parent->second;
    if (!insideOwnFolder) {
      fs::Kind kind = fs::Probe(folder);
      if (kind == fs::Kind::kDirectory) {
        knownFolders_.emplace(fs::FoldCase(folder), false);
        break;
      }
      if (kind != fs::Kind::kMissing) return false;
    }
    --missing;
  }
  for (std::size_t level = missing; level < ends.size(); ++level) {
    fs::PathString folder = path.substr(0, ends[level]);
    if (!fs::MakeDirectory(folder)) return false;
    knownFolders_.emplace(fs::FoldCase(folder), true);
    madeDirectories_.push_back(std::move(folder));
  }
  return true;
}

bool Staging::IsFolder(const fs::PathString& folder, bool followLinks) {
  fs::PathString key = fs::FoldCase(folder);
  if (knownFolders_.count(key) != 0) return true;
  if (fs::Probe(folder, followLinks) != fs::Kind::kDirectory) return false;
  knownFolders_.emplace(std::move(key), false);
  return true;
}

bool Staging::IsTakenByAnEntry(const fs::PathString& ownPath) const {
  if (!anyOwnLookingName_.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> lock(namesMutex_);
  return ownLookingNames_.count(fs::FoldCase(ownPath)) != 0;
}

std::uint64_t Staging::NextNumber(const fs::PathString& finalPath, std::size_t folderLength, bool backup) {
  while (true) {
    std::uint64_t number = counter_.fetch_add(1, std::memory_order_relaxed);
    if (!IsTakenByAnEntry(OwnPath(finalPath, folderLength, number, backup))) return number;
  }
}

std::size_t Staging::Add(const fs::PathString& finalPath, std::size_t folderLength, std::uint64_t& number) {
  // A temporary name must not be the final name of this or an earlier entry, which would be
  // put in place over it. (A later entry named like an earlier temporary file is fine: that
  // one has moved away when the entry is put in place.)
  fs::PathString folded = fs::FoldCase(finalPath);
  StagedFile file;
  file.finalPath = finalPath;
  file.folderLength = static_cast<std::uint32_t>(folderLength);
  if (LooksLikeOwnName(finalPath, folderLength)) {
    file.ordered = true;
    std::lock_guard<std::mutex> lock(namesMutex_);
    ownLookingNames_.insert(folded);
    anyOwnLookingName_.store(true, std::memory_order_release);
  }
  auto [earlier, isNew] = finalNames_.try_emplace(std::hash<fs::PathString>{}(folded), files_.size());
  if (!isNew) {
    file.ordered = true;
    files_[earlier->second].ordered = true;
    earlier->second = files_.size();
  }
  number = NextNumber(finalPath, folderLength, false);
  files_.push_back(std::move(file));
  return files_.size() - 1;
}

bool Staging::CreateTemporary(const fs::PathString& finalPath, std::size_t folderLength, std::uint64_t& number,
                              fs::OutputFile& out) {
  if (folderLength >= finalPath.size() || folderLength > UINT32_MAX) return false;
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    if (attempt > 0) number = NextNumber(finalPath, folderLength, false);
    if (out.CreateNew(OwnPath(finalPath, folderLength, number, false))) return true;
    if (!fs::IsAlreadyExists(fs::LastError())) return false;
  }
  return false;
}

void Staging::Created(std::size_t index, std::uint64_t number, fs::OutputFile open) {
  files_[index].stagedNumber = number;
  files_[index].created = true;
  files_[index].open = std::move(open);
}

bool Staging::PutInPlace(StagedFile& file) {
  if (!file.created) return false;
  fs::PathString staged = OwnPath(file.finalPath, file.folderLength, file.stagedNumber, false);
  auto moveIn = [&] {
    bool moved = file.open.IsOpen() ? file.open.MoveNoReplace(staged, file.finalPath)
                                    : fs::MoveNoReplace(staged, file.finalPath);
    if (moved) file.inPlace = true;
    return moved && file.open.Close();
  };
  // Most files are new: try that first, and look closer only when the name is taken.
  if (moveIn()) return true;
  if (file.inPlace) return false;
  if (!fs::IsAlreadyExists(fs::LastError()) || fs::Probe(file.finalPath) != fs::Kind::kFile) return false;
  if (!fs::GetAttributes(file.finalPath, file.oldAttributes)) return false;
  // Normal first: Windows opens no read-only file for writing (the probe below), and the
  // backup must be deletable at the end. Hidden and system files are replaced alike.
  if (!fs::SetNormalAttributes(file.finalPath, file.oldAttributes)) return false;
  // Another holder of the file (the running editor, say) must keep it: fail, undo.
  if (!fs::CanReplace(file.finalPath) || !MoveToOwnName(file, file.finalPath, true, file.backupNumber)) {
    fs::SetAttributes(file.finalPath, file.oldAttributes);
    return false;
  }
  file.hasBackup = true;
  return moveIn();
}

bool Staging::MoveToOwnName(const StagedFile& file, const fs::PathString& from, bool backup, std::uint64_t& number) {
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    std::uint64_t candidate = NextNumber(file.finalPath, file.folderLength, backup);
    if (fs::MoveNoReplace(from, OwnPath(file.finalPath, file.folderLength, candidate, backup))) {
      number = candidate;
      return true;
    }
    if (!fs::IsAlreadyExists(fs::LastError())) return false;
  }
  return false;
}

bool Staging::Commit(unsigned threads) {
  std::vector<StagedFile*> unordered;
  std::vector<StagedFile*> ordered;
  for (StagedFile& file : files_) (file.ordered ? ordered : unordered).push_back(&file);
  bool inPlace = RunSteps(unordered.size(), threads, [&](std::size_t i) { return PutInPlace(*unordered[i]); }) &&
                 std::all_of(ordered.begin(), ordered.end(), [&](StagedFile* file) { return PutInPlace(*file); });
  if (!inPlace) {
    Rollback();
    return false;
  }
  // Every file is in: the replaced ones can go. One that cannot be deleted stays as a backup.
  RunSteps(files_.size(), threads, [&](std::size_t i) {
    const StagedFile& file = files_[i];
    if (file.hasBackup) fs::RemoveFile(OwnPath(file.finalPath, file.folderLength, file.backupNumber, true));
    return true;
  });
  files_.clear();
  finalNames_.clear();
  madeDirectories_.clear();
  done_ = true;
  return true;
}

void Staging::Undo(StagedFile& file) {
  if (!file.created) return;
  file.open.Close();
  fs::PathString staged = OwnPath(file.finalPath, file.folderLength, file.stagedNumber, false);
  if (!file.hasBackup) {
    Retried([&] { return fs::RemoveFile(file.inPlace ? file.finalPath : staged); });
    return;
  }
  fs::PathString backup = OwnPath(file.finalPath, file.folderLength, file.backupNumber, true);
  fs::PathString aside = staged;
  if (file.inPlace) {
    // The original's name is given up only once the new file is out of it, and the new file
    // is deleted only once the original is back: a failing step leaves the name taken.
    std::uint64_t number = 0;
    if (!Retried([&] { return MoveToOwnName(file, file.finalPath, false, number); })) return;
    aside = OwnPath(file.finalPath, file.folderLength, number, false);
  }
  if (!Retried([&] { return fs::MoveNoReplace(backup, file.finalPath); })) {
    if (file.inPlace) Retried([&] { return fs::MoveNoReplace(aside, file.finalPath); });
    return;
  }
  Retried([&] { return fs::SetAttributes(file.finalPath, file.oldAttributes); });
  Retried([&] { return fs::RemoveFile(aside); });
}

void Staging::Rollback() {
  for (auto it = files_.rbegin(); it != files_.rend(); ++it) Undo(*it);
  for (auto it = madeDirectories_.rbegin(); it != madeDirectories_.rend(); ++it) fs::RemoveEmptyDirectory(*it);
  files_.clear();
  finalNames_.clear();
  madeDirectories_.clear();
  knownFolders_.clear();
  done_ = true;
}

}  // namespace zip
