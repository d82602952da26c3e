/*
 * Decides entry by entry whether an archive may be installed. Check tests the count, name, kind
 * and encryption of each entry; for an archive judged on its own, CheckAlone then compares its
 * path with those of earlier entries. That comparison rests on made_, which grows with each
 * accepted entry, so entries must come in directory order and each archive needs a fresh
 * EntryRules.
 */
#include "entry_rules.h"

#include <string_view>

#include "core/file_name_rule.h"

namespace zip {
namespace {

constexpr std::uint32_t kDosDirectoryBit = 1u << 4;
// The Unix mode sits in the upper 16 bits of the external attributes, so its directory bit 14
// becomes bit 30.
constexpr std::uint32_t kUnixDirectoryBit = 1u << 30;
constexpr unsigned long kFlagEncrypted = 1u << 0;
constexpr unsigned long kFlagUtf8 = 1u << 11;

EntryVerdict Fault(EntryFault fault) { return EntryVerdict{fault, NameVerdict::kOk}; }

}  // namespace

std::string ToString(const EntryVerdict& verdict) {
  switch (verdict.fault) {
    case EntryFault::kNone: return "sound";
    case EntryFault::kTooManyEntries: return "is one entry too many (at most " + std::to_string(kMaxEntries) + ")";
    case EntryFault::kUnreadableName: return "has a name that is not valid in its encoding";
    case EntryFault::kBadName: return ToString(verdict.name);
    case EntryFault::kEncrypted: return "is encrypted";
    case EntryFault::kNoFolderEntry:
      return "has no folder entry before it for its folder (an archive made without folder entries, "
             "as by zip -D, cannot be installed)";
    case EntryFault::kSameName: return "names the same file as an earlier entry (names differing only in case are one file on Windows)";
    case EntryFault::kFileAndFolder: return "names a file and a folder of one name (compared as Windows compares names)";
  }
  return "?";
}

EntryVerdict EntryRules::Check(const unz_file_info64& info, const EntryNameBuffer& name, CheckedEntry& entry) {
  entry = CheckedEntry();
  // Refused entries count too; number 200000 is still judged and number 200001 fails.
  if (++count_ > kMaxEntries) return Fault(EntryFault::kTooManyEntries);
  // Must come before the name is used: the buffer holds 1025 bytes, while size_filename gives the
  // stored length, and a view of that length could run past the buffer.
  if (info.size_filename > kMaxEntryNameBytes) return EntryVerdict{EntryFault::kBadName, NameVerdict::kTooLong};

  fs::PathString entryName;
  if (!fs::FromEntryName(std::string_view(name, info.size_filename), (info.flag & kFlagUtf8) != 0, entryName))
    return Fault(EntryFault::kUnreadableName);
  const auto attributes = static_cast<std::uint32_t>(info.external_fa);
  // Either bit makes a folder; a trailing separator alone does not, and such a name then fails as
  // a file name with an empty last component.
  entry.folder = (attributes & (kDosDirectoryBit | kUnixDirectoryBit)) != 0;
  NameVerdict verdict = SplitEntryName(entryName, entry.folder, entry.components);
  if (verdict != NameVerdict::kOk) return EntryVerdict{EntryFault::kBadName, verdict};
  // A folder entry has no data to decrypt; a file entry's would be installed as garbage.
  if (!entry.folder && (info.flag & kFlagEncrypted) != 0) return Fault(EntryFault::kEncrypted);
  if (scope_ == EntryScope::kArchiveAlone) return CheckAlone(entry);
  return Fault(EntryFault::kNone);
}

EntryVerdict EntryRules::CheckAlone(const CheckedEntry& entry) {
  // The path of each level, folded, "/"-joined.
  std::vector<fs::PathString> levels;
  fs::PathString path;
  for (const fs::PathString& component : entry.components) {
    if (!path.empty()) path += fs::PathChar('/');
    // "Docs/a.txt" gives two levels, the folded folder and the folded whole path. No component
    // contains a separator, so different paths cannot join to the same key.
    path += core::FoldCaseLikeWindows(component);
    levels.push_back(path);
  }
  auto kindAt = [this](const fs::PathString& level, Kind& kind) {
    auto found = made_.find(level);
    if (found == made_.end()) return false;
    kind = found->second;
    return true;
  };
  Kind kind = Kind::kFolder;
  for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
    // A file "a" followed by "a/b" fails here, since "a" would have to be both.
    if (kindAt(levels[i], kind) && kind == Kind::kFile) return Fault(EntryFault::kFileAndFolder);
  }
  // There is at least one level, because a name that passed has at least one component.
  const fs::PathString& own = levels.back();
  if (entry.folder) {
    // A folder named twice is no fault; the emplace below leaves existing levels as they are.
    if (kindAt(own, kind) && kind == Kind::kFile) return Fault(EntryFault::kFileAndFolder);
    // A folder entry makes every missing parent too.
    for (const fs::PathString& level : levels) made_.emplace(level, Kind::kFolder);
    return Fault(EntryFault::kNone);
  }
  // Asking for the direct parent is enough, as a folder entry records all levels above it. A file
  // at the top level needs no folder entry.
  if (levels.size() > 1 && !kindAt(levels[levels.size() - 2], kind)) return Fault(EntryFault::kNoFolderEntry);
  if (kindAt(own, kind)) return Fault(kind == Kind::kFile ? EntryFault::kSameName : EntryFault::kFileAndFolder);
  made_.emplace(own, Kind::kFile);
  return Fault(EntryFault::kNone);
}

}  // namespace zip
