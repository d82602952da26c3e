// What the parts of the Win32 runtime share with one another. Internal to the core runtime.
// UI thread only, except OwnerWindow, OnUiThread and PostUnitEvent (any thread).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace core::detail {

class Unit;

HINSTANCE Instance();
// The path of the program's executable, read anew (empty when it cannot be read). Any thread.
std::string ModulePath();
bool OnUiThread();
// The hidden owner window, or null before the start and after the end.
HWND OwnerWindow();

// A unit event handed from another thread to the UI thread.
struct PostedUnitEvent {
  std::uint32_t formId;
  std::uint32_t unitId;
  std::int32_t event;
  std::int32_t argument;
};
// Posts (never sends) the event to the UI thread; dropped when the owner window is gone.
void PostUnitEvent(const PostedUnitEvent& event);

// Windows of the form data (window_win.cpp).
void RegisterWindowClasses();
int LoadedWindowCount();
void DestroyAllWindows();
void DeliverUnitEvent(const PostedUnitEvent& event);
// The window of a loaded form, or one of its units; null when not loaded.
HWND LoadedWindowHandle(std::uint32_t formId);
Unit* LoadedUnit(std::uint32_t formId, std::uint32_t unitId);
void ReleaseWindowResources();

// The end clean-up on the UI thread, once; later calls do nothing.
void RunEndCleanup();

}  // namespace core::detail
