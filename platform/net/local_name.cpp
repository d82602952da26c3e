#include "net/local_name.h"

#include <cstdint>

#include "core/file_name_rule.h"
#include "net/file.h"
#include "net/task_config.h"

namespace net {

std::size_t FileNameStart(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsPathLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;  // a trail byte may look like "\" in GBK
      continue;
    }
    if (core::IsPathSeparator(path[i])) start = i + 1;
  }
  return start;
}

bool NamesDirectory(std::string_view path) { return !path.empty() && FileNameStart(path) == path.size(); }

std::string FreeNumberedName(const std::string& path, std::size_t fieldSize,
                             const std::function<bool(const std::string&)>& exists) {
  const std::size_t nameStart = FileNameStart(path);
  // Searched from the name on, so the dot in "C:\v1.2\setup" does not split the path inside its
  // directory.
  const std::size_t dot = path.find('.', nameStart);
  const std::size_t stemEnd = dot == std::string::npos ? path.size() : dot;
  std::string stem = path.substr(0, stemEnd);
  const std::string rest = path.substr(stemEnd);
  int first = 1;
  // "name(N)" counts on from N: one or two digits in parentheses ending the part before the dot.
  if (!stem.empty() && stem.back() == ')') {
    const std::size_t open = stem.rfind('(');
    // For "a(12)" the size is 5 and open is 1, so 5 - 1 - 2 gives 2 digits.
    const std::size_t digits = open == std::string::npos ? 0 : stem.size() - open - 2;
    if (open != std::string::npos && open >= nameStart && digits >= 1 && digits <= 2) {
      int number = 0;
      bool allDigits = true;
      for (std::size_t i = open + 1; i + 1 < stem.size(); ++i) {
        if (stem[i] < '0' || stem[i] > '9') allDigits = false;
        number = number * 10 + (stem[i] - '0');
      }
      // "a(3).tar.gz" goes on with "a(4).tar.gz", whereas "a(x).gz" keeps its parentheses and
      // becomes "a(x)(1).gz". From "a(99)" first is 100 and the loop below does not run.
      if (allDigits) {
        first = number + 1;
        stem.erase(open);
      }
    }
  }
  for (int n = first; n <= kMaxNumberedName; ++n) {
    std::string candidate = stem + "(" + std::to_string(n) + ")" + rest;
    // Equal is already too long because of the NUL. Higher numbers are no shorter, so the search
    // ends here.
    if (candidate.size() >= fieldSize) return {};
    if (!exists(candidate)) return candidate;
  }
  return {};
}

std::string NumberedLocalPath(const std::string& path) {
  return FreeNumberedName(path, kLocalPathField, [](const std::string& candidate) {
    std::int64_t size = 0;
    return File::Exists(candidate, size);
  });
}

std::string SafeFileName(std::string_view candidate) {
  if (core::CheckFileName(candidate, IsPathLeadByte) != core::FileNameFault::kNone) return {};
  return std::string(candidate);
}

}  // namespace net
