// Identifiers of the two windows and of the units that the updater addresses.
#pragma once

#include <cstdint>

namespace updater::ids {

inline constexpr std::uint32_t kStartupForm = 0x52010001;
inline constexpr std::uint32_t kStartupWindowItem = 0x06010000;
inline constexpr std::uint32_t kStartupTimer = 0x16010040;  // 时钟1

inline constexpr std::uint32_t kProgressForm = 0x52010006;
inline constexpr std::uint32_t kProgressWindowItem = 0x06010005;
inline constexpr std::uint32_t kProgressBar = 0x16010007;  // 进度条1
inline constexpr std::uint32_t kProgressTimer = 0x16010024;  // 时钟
inline constexpr std::uint32_t kZipUnit = 0x1601002d;       // ZIP压缩1

inline constexpr int kTimerInterval = 8;       // Timer's own property 0
inline constexpr int kProcessBarPosition = 13;  // ProcessBar's own property 5

}  // namespace updater::ids
