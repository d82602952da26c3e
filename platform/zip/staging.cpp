#include "staging.h"

#include <string>

namespace zip {
namespace {

// Tries of a free temporary or backup name before giving up (names left by a crashed run).
constexpr int kMaxNameAttempts = 1000;

bool IsSeparator(fs::PathChar c) {
#ifdef _WIN32
  return c == L'\\' || c == L'/';
#else
  return c == '/';
#endif
}

fs::PathString WithoutTrailingSeparators(fs::PathString path) {
  while (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
  return path;
}

// The folder holding `path`, or empty at a root.
fs::PathString ParentOf(const fs::PathString& path) {
  std::size_t at = path.size();
  while (at > 0 && !IsSeparator(path[at - 1])) --at;
  if (at == 0) return {};
  fs::PathString parent = path.substr(0, at);
  if (parent.size() == path.size()) return {};
  return WithoutTrailingSeparators(parent);
}

fs::PathString OwnName(const fs::PathString& folder, std::uint64_t number, const char* suffix) {
  std::string name = "~vantrel-" + std::to_string(number) + suffix;
  fs::PathString result = folder;
  result += fs::kSeparator;
  result.append(name.begin(), name.end());
  return result;
}

}  // namespace

Staging::~Staging() {
  if (!done_) Rollback();
}

bool Staging::MakeDirectories(const fs::PathString& directory) {
  std::vector<fs::PathString> missing;
  fs::PathString path = WithoutTrailingSeparators(directory);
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
  return true;
}

bool Staging::MakeFolders(const fs::PathString& base, const std::vector<fs::PathString>& components) {
  fs::PathString path = base;
  for (const fs::PathString& component : components) {
    path += fs::kSeparator;
    path += component;
    fs::Kind kind = fs::Probe(path);
    if (kind == fs::Kind::kDirectory) continue;
    if (kind != fs::Kind::kMissing || !fs::MakeDirectory(path)) return false;
    madeDirectories_.push_back(path);
  }
  return true;
}

bool Staging::Stage(const fs::PathString& folder, const fs::PathString& finalPath, fs::OutputFile& out) {
  // A temporary name must not be a later entry's final name: that file would be put in
  // place over it. (An entry named like an earlier temporary file is fine: that one has moved
  // away by the time the entry is put in place.)
  finalNames_.insert(fs::FoldCase(finalPath));
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    fs::PathString name = OwnName(folder, counter_++, ".new");
    if (finalNames_.count(fs::FoldCase(name)) != 0) continue;
    if (out.CreateNew(name)) {
      files_.push_back(StagedFile{folder, finalPath, std::move(name), {}, 0, false});
      return true;
    }
    if (!fs::IsAlreadyExists(fs::LastError())) return false;
  }
  return false;
}

bool Staging::PutInPlace(StagedFile& file) {
  switch (fs::Probe(file.finalPath)) {
    case fs::Kind::kMissing:
      break;
    case fs::Kind::kFile: {
      // Another holder of the file (the running editor, say) must keep it: fail, undo.
      if (!fs::CanReplace(file.finalPath)) return false;
      if (!fs::GetAttributes(file.finalPath, file.oldAttributes)) return false;
      // Normal first, so that read-only, hidden and system files are replaced too and the
      // backup can be deleted at the end.
      if (!fs::SetNormalAttributes(file.finalPath)) return false;
      fs::PathString backup;
      if (!PickFreeName(file.folder, ".old", backup) || !fs::MoveNoReplace(file.finalPath, backup)) {
        fs::SetAttributes(file.finalPath, file.oldAttributes);
        return false;
      }
      file.backup = std::move(backup);
      break;
    }
    default:
      return false;
  }
  if (!fs::MoveNoReplace(file.staged, file.finalPath)) return false;
  file.inPlace = true;
  return true;
}

bool Staging::PickFreeName(const fs::PathString& folder, const char* suffix, fs::PathString& name) {
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    name = OwnName(folder, counter_++, suffix);
    if (finalNames_.count(fs::FoldCase(name)) != 0 || fs::Probe(name) != fs::Kind::kMissing) continue;
    return true;
  }
  return false;
}

bool Staging::Commit() {
  for (StagedFile& file : files_) {
    if (!PutInPlace(file)) {
      Rollback();
      return false;
    }
  }
  // Every file is in: the replaced ones can go. One that cannot be deleted stays as a backup.
  for (const StagedFile& file : files_) {
    if (!file.backup.empty()) fs::RemoveFile(file.backup);
  }
  files_.clear();
  madeDirectories_.clear();
  done_ = true;
  return true;
}

void Staging::Rollback() {
  for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
    fs::RemoveFile(it->inPlace ? it->finalPath : it->staged);
    if (!it->backup.empty() && fs::MoveNoReplace(it->backup, it->finalPath))
      fs::SetAttributes(it->finalPath, it->oldAttributes);
  }
  for (auto it = madeDirectories_.rbegin(); it != madeDirectories_.rend(); ++it) fs::RemoveEmptyDirectory(*it);
  files_.clear();
  madeDirectories_.clear();
  done_ = true;
}

}  // namespace zip
