// Loading windows from their definitions and changing unit properties. UI thread only, except
// UnitProgressSink's callback, which any thread may call.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace core {

// Loads the start-up window (no parent, not modal) and shows it; its created event runs inside.
// Failure is the fatal runtime error "载入启动窗口失败".
void LoadStartupWindow(std::uint32_t formId);

// Loads a window by its form id. A parent must itself be loaded and then owns the window.
// asDialog false: returns once the window is shown, its created event having run inside.
// True when the window is loaded at the end of the call.
bool LoadWindow(std::uint32_t formId, std::uint32_t windowItemId, std::optional<std::uint32_t> parentFormId,
                bool asDialog);

// Sets property `index` of a unit of a loaded window; arrayIndex -1 for a plain value. An integer
// property reads the low 32 bits of `value` as a signed integer.
void SetUnitProperty(std::uint32_t formId, std::uint32_t unitId, int index, int arrayIndex, std::int64_t value);

// Reads property `index` of a unit of a loaded window as it is stored (an integer in the low 32
// bits; the tag as the address of its text, valid until the next change).
std::int64_t GetUnitProperty(std::uint32_t formId, std::uint32_t unitId, int index, int arrayIndex);

// A unit of a window that is not loaded, or a unit id that the window lacks, is the fatal runtime
// error for both calls.

// True while the window is loaded.
bool IsWindowLoaded(std::uint32_t formId);

// A callback that raises the progress event (event 1, one integer) of a ZIP unit from any thread
// (one thread at a time): the event is posted to the UI thread, only when the percentage differs
// from the last one posted, and dropped when the unit's window is no longer loaded.
std::function<void(int percent)> UnitProgressSink(std::uint32_t formId, std::uint32_t unitId);

}  // namespace core
