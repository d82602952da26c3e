// Texts joined at compile time, so that a definition can hold them as built-in constants.
#pragma once

#include <array>
#include <cstddef>

namespace updater::forms {

template <std::size_t... Sizes>
constexpr auto JoinedText(const char (&... parts)[Sizes]) {
  std::array<char, (Sizes + ...) - sizeof...(Sizes) + 1> joined{};
  std::size_t at = 0;
  auto append = [&](const char* part, std::size_t size) {
    for (std::size_t i = 0; i + 1 < size; ++i) joined[at++] = part[i];
  };
  (append(parts, Sizes), ...);
  return joined;
}

}  // namespace updater::forms
