/*
 * Holds the constant definitions of windows A, B and C and the routines bound to their events. The
 * bound routines are instances of one template: each turns its event index into a log entry,
 * appends it to a shared log and then calls the hook stored under the same index. A test hands
 * Forms() to the runtime, sets hooks, loads windows and reads the log. Hooks, log and link target
 * are globals without a lock and outlive a test, so they have to be reset between tests.
 */
#include "test_forms.h"

#include <algorithm>
#include <array>

#include "core/events.h"

namespace test_forms {

namespace {

// One slot per Event value; an empty function means that no hook is set.
std::array<std::function<void()>, kEventCount> g_hooks;
std::vector<std::string> g_log;
std::string g_linkTarget;

// Indexed by Event, so the order here has to follow the enum: kAMayClose is 4 and gives "A.1".
const char* const kNames[kEventCount] = {"A.created", "A.3", "A.4", "A.12", "A.1",
                                         "A.tick",    "A.zip", "B.created", "B.tick"};

// A binding holds a plain function pointer, which cannot carry the event as data; as a template
// argument it gives each event a routine of its own.
template <Event event>
void Record() {
  std::string entry = kNames[event];
  if (event == kAZipProgress) {
    entry.push_back('=');
    entry.append(std::to_string(core::events::CurrentArgument()));
  }
  g_log.push_back(std::move(entry));
  // Runs after the push, so a hook that reads the log already finds its own entry there.
  if (g_hooks[event]) g_hooks[event]();
}

constexpr core::EventBinding kAEvents[] = {
    {core::kEventCreated, &Record<kACreated>},           {core::kEventMoved, &Record<kAMoved>},
    {core::kEventResized, &Record<kAResized>},           {core::kEventCloseRequested, &Record<kACloseRequested>},
    {core::kEventMayClose, &Record<kAMayClose>},
};
constexpr core::EventBinding kATimerEvents[] = {{core::kEventTick, &Record<kATick>}};
constexpr core::EventBinding kAZipEvents[] = {{core::kEventZipProgress, &Record<kAZipProgress>}};
constexpr core::EventBinding kBEvents[] = {{core::kEventCreated, &Record<kBCreated>}};
constexpr core::EventBinding kBTimerEvents[] = {{core::kEventTick, &Record<kBTick>}};

// Not const, unlike window B's units: SetLinkTarget writes into it, and kA refers to this same
// array.
core::UnitDefinition g_aUnits[] = {
    {.name = "标签", .unitId = kLabelA, .left = 10, .top = 10, .width = 200, .height = 20,
     .properties = core::LabelProperties{.text = "中文标签"}},
    {.name = "超级链接框", .unitId = kLinkA, .left = 10, .top = 40, .width = 200, .height = 20,
     .properties = core::HyperLinkerProperties{.text = "链接", .linkKind = core::LinkKind::kWebAddress}},
    {.name = "时钟", .unitId = kTimerA, .left = 220, .top = 10, .width = 20, .height = 20, .visible = false,
     .properties = core::TimerProperties{}, .events = kATimerEvents},
    {.name = "进度条", .unitId = kBarA, .left = 10, .top = 70, .width = 200, .height = 16,
     .properties = core::ProcessBarProperties{}},
    {.name = "ZIP压缩", .unitId = kZipA, .left = 220, .top = 40, .width = 20, .height = 20, .visible = false,
     .properties = core::ZipProperties{}, .events = kAZipEvents},
};

constexpr core::UnitDefinition kBUnits[] = {
    {.name = "时钟", .unitId = kTimerB, .left = 0, .top = 0, .width = 10, .height = 10, .visible = false,
     .properties = core::TimerProperties{.interval = 30}, .events = kBTimerEvents},
};

const core::FormDefinition kA{.formId = kFormA, .windowItemId = 0x06020000, .title = "测试窗口甲", .storedLeft = 50,
                              .storedTop = 50, .outerWidth = 301, .outerHeight = 203, .events = kAEvents,
                              .units = g_aUnits};
const core::FormDefinition kB{.formId = kFormB, .windowItemId = 0x06020001, .title = "测试窗口乙", .storedLeft = 50,
                              .storedTop = 50, .outerWidth = 200, .outerHeight = 100, .showInTaskbar = false,
                              .events = kBEvents, .units = kBUnits};
const core::FormDefinition kC{.formId = kFormC, .windowItemId = 0x06020002, .title = "测试窗口丙", .storedLeft = 50,
                              .storedTop = 50, .outerWidth = 250, .outerHeight = 150};

const core::FormDefinition* const kForms[] = {&kA, &kB, &kC};

}  // namespace

std::span<const core::FormDefinition* const> Forms() { return kForms; }
const core::FormDefinition& FormA() { return kA; }

std::vector<std::string>& Log() { return g_log; }

int Count(const std::string& entry) { return static_cast<int>(std::count(g_log.begin(), g_log.end(), entry)); }

void SetHook(Event event, std::function<void()> hook) { g_hooks[event] = std::move(hook); }

void ClearHooks() {
  for (auto& hook : g_hooks) hook = nullptr;
}

void SetLinkTarget(const std::string& target) {
  g_linkTarget = target;
  // The definition holds only a pointer, so the text is kept in g_linkTarget beyond the call.
  // Index 1 has to stay the link: std::get throws if another unit type stands there.
  std::get<core::HyperLinkerProperties>(g_aUnits[1].properties).webAddress = g_linkTarget.c_str();
}

}  // namespace test_forms
