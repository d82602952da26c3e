// Window definitions for the runtime's tests, and a log of the events they raise. Every bound
// routine records its event's name and then runs the hook a test has set for it, if any.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/form.h"

namespace test_forms {

// Window A: every unit type, every window event bound. Shown in the taskbar.
inline constexpr std::uint32_t kFormA = 0x52020001;
inline constexpr std::uint32_t kLabelA = 0x16020011;
inline constexpr std::uint32_t kLinkA = 0x16020012;
inline constexpr std::uint32_t kTimerA = 0x16020013;
inline constexpr std::uint32_t kBarA = 0x16020014;
inline constexpr std::uint32_t kZipA = 0x16020015;
// Window B: not shown in the taskbar (owned by the runtime's hidden owner window); a timer that
// runs from its creation (30 ms).
inline constexpr std::uint32_t kFormB = 0x52020002;
inline constexpr std::uint32_t kTimerB = 0x16020021;
// Window C: no units, nothing bound.
inline constexpr std::uint32_t kFormC = 0x52020003;
inline constexpr std::uint32_t kNoSuchForm = 0x5202FFFF;

enum Event : int {
  kACreated,
  kAMoved,
  kAResized,
  kACloseRequested,
  kAMayClose,
  kATick,
  kAZipProgress,
  kBCreated,
  kBTick,
  kEventCount
};

std::span<const core::FormDefinition* const> Forms();
const core::FormDefinition& FormA();

// What happened, in order: "A.created", "A.3", "A.4", "A.12", "A.1", "A.tick", "A.zip=<n>",
// "B.created", "B.tick".
std::vector<std::string>& Log();
int Count(const std::string& entry);
void SetHook(Event event, std::function<void()> hook);
void ClearHooks();

// The link's web address (a program path in the tests); empty by default.
void SetLinkTarget(const std::string& target);

}  // namespace test_forms
