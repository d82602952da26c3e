// The progress window: the bar, its once-a-second timer and the ZIP unit of the installation.
#include "core/form.h"
#include "updater/forms/forms.h"
#include "updater/handlers.h"
#include "updater/ids.h"

namespace updater::forms {

namespace {

using core::EventBinding;
using core::UnitDefinition;

constexpr EventBinding kWindowEvents[] = {{core::kEventCreated, &ProgressWindowCreated}};
// The handler reads totalBytes, which stays 0 until the download reports its size, so early ticks
// can come before any size is known.
constexpr EventBinding kTimerEvents[] = {{core::kEventTick, &ProgressTimerTick}};

// The ids tie these units to code elsewhere: InstallAndRelaunch addresses the ZIP unit by kZipUnit
// for its progress. The timer and the ZIP unit are invisible, so their overlap with the bar does
// not show.
constexpr UnitDefinition kUnits[] = {
    {.name = "ZIP压缩1", .unitId = ids::kZipUnit, .left = 248, .top = 16, .width = 26, .height = 26,
     .visible = false, .properties = core::ZipProperties{}},
    {.name = "时钟", .unitId = ids::kProgressTimer, .left = 288, .top = 16, .width = 26, .height = 26,
     .visible = false, .properties = core::TimerProperties{.interval = 1000}, .events = kTimerEvents},
    {.name = "进度条1", .unitId = ids::kProgressBar, .left = 8, .top = 8, .width = 312, .height = 16,
     .properties = core::ProcessBarProperties{}},
};

}  // namespace

// forms.h declares this object extern; without that include, const would keep it local to this
// file.
constinit const core::FormDefinition kProgressWindow{
    .formId = ids::kProgressForm,
    .windowItemId = ids::kProgressWindowItem,
    .title = "《Vantrel》正在更新中....",
    .storedLeft = 50,
    .storedTop = 50,
    .outerWidth = 333,
    .outerHeight = 64,
    .events = kWindowEvents,
    .units = kUnits,
};

}  // namespace updater::forms
