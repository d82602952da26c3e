/*
 * Turns an archive entry's name into path components, or into the reason for refusing it.
 * SplitEntryName checks the name as a whole, cuts it at the separators, and passes each piece to
 * core::CheckFileName. One table translates that function's faults into verdicts, and ToString
 * reads the same table backwards to find the wording.
 */
#include "entry_name.h"

#include <string_view>
#include <utility>

#include "core/file_name_rule.h"

namespace zip {
namespace {

// The verdict for each fault of a single component, in one table for both directions.
struct ComponentVerdict {
  core::FileNameFault fault;
  NameVerdict verdict;
};
constexpr ComponentVerdict kComponentVerdicts[] = {
    {core::FileNameFault::kEmpty, NameVerdict::kEmptyComponent},
    {core::FileNameFault::kDot, NameVerdict::kDotComponent},
    {core::FileNameFault::kDotDot, NameVerdict::kParent},
    {core::FileNameFault::kColon, NameVerdict::kDriveOrStream},
    {core::FileNameFault::kForbiddenCharacter, NameVerdict::kForbiddenCharacter},
    {core::FileNameFault::kTrailingDotOrSpace, NameVerdict::kTrailingDotOrSpace},
    {core::FileNameFault::kTooLong, NameVerdict::kComponentTooLong},
    {core::FileNameFault::kReservedDevice, NameVerdict::kReservedDevice},
};

NameVerdict FromComponentFault(core::FileNameFault fault) {
  if (fault == core::FileNameFault::kNone) return NameVerdict::kOk;
  for (const ComponentVerdict& entry : kComponentVerdicts) {
    if (entry.fault == fault) return entry.verdict;
  }
  // Components are split at every separator, so none can hold one.
  return NameVerdict::kForbiddenCharacter;
}

}  // namespace

template <typename Char>
NameVerdict SplitEntryName(const std::basic_string<Char>& name, bool folder,
                           std::vector<std::basic_string<Char>>& components) {
  components.clear();
  if (name.empty()) return NameVerdict::kEmpty;
  // Counts units of Char, so for a wide name this limits wide characters and not stored bytes.
  if (name.size() > kMaxEntryNameBytes) return NameVerdict::kTooLong;
  if (core::IsPathSeparator(name.front())) return NameVerdict::kAbsolute;

  std::size_t end = name.size();
  // Drops one separator at most: folder "a/b/" gives "a" and "b", but "a/b//" keeps an empty last
  // component, which is refused. A name of just "/" has already failed as absolute, so something
  // is left.
  if (folder && core::IsPathSeparator(name[end - 1])) --end;
  std::vector<std::basic_string<Char>> parts;
  std::size_t begin = 0;
  while (true) {
    std::size_t stop = begin;
    while (stop < end && !core::IsPathSeparator(name[stop])) ++stop;
    // Empty pieces are kept on purpose: "a//b" yields "a", "" and "b", and a file entry "a/"
    // yields "a" and "", so that the component check can refuse them.
    parts.emplace_back(name, begin, stop - begin);
    if (stop >= end) break;
    begin = stop + 1;
  }
  // Report a ".." anywhere before any lesser fault, so that escapes are named as such.
  for (const auto& part : parts) {
    if (part == std::basic_string<Char>(2, Char('.'))) return NameVerdict::kParent;
  }
  for (const auto& part : parts) {
    NameVerdict verdict = FromComponentFault(core::CheckFileName(std::basic_string_view<Char>(part)));
    if (verdict != NameVerdict::kOk) return verdict;
  }
  // Handed over only once every part has passed; on a refusal the caller's vector stays empty.
  components = std::move(parts);
  return NameVerdict::kOk;
}

// The template's body is visible only here, so another character type needs its own instantiation.
template NameVerdict SplitEntryName<char>(const std::string&, bool, std::vector<std::string>&);
template NameVerdict SplitEntryName<wchar_t>(const std::wstring&, bool, std::vector<std::wstring>&);

std::string ToString(NameVerdict verdict) {
  switch (verdict) {
    case NameVerdict::kOk: return "a plain name";
    case NameVerdict::kEmpty: return "is empty";
    case NameVerdict::kTooLong: return "is too long";
    case NameVerdict::kAbsolute: return "is an absolute path";
    // The table holds this verdict as well, but catching it here gives the fuller message.
    case NameVerdict::kParent: return "holds a \"..\" component, which leads out of the program directory";
    default: break;
  }
  for (const ComponentVerdict& entry : kComponentVerdicts) {
    if (entry.verdict == verdict) return std::string("holds a component that ") + core::Describe(entry.fault);
  }
  return "?";
}

}  // namespace zip
