// The runtime's commands: program directory, files, processes, message boxes.
// Any thread unless said otherwise. Texts and paths are the system's ANSI (GBK) bytes.
#pragma once

#include <optional>

namespace core {

// A new heap text (release with FreeMemory): the program directory without trailing backslash.
char* GetProgramDirectory();

// DeleteFileA; false when the file is missing or cannot be deleted.
bool RemoveFile(const char* path);

inline constexpr int kShowHidden = 1;  // show mode 1: SW_HIDE
// CreateProcessA with the command line (no application name, no inheritance, flags 0, the
// current directory); show mode 1 hides the window, none shows it normally. wait: until the
// process ends; otherwise at most 1000 ms until it is ready for input. True when created.
bool RunCommand(const char* commandLine, bool wait, std::optional<int> showMode);

inline constexpr unsigned kBoxIconWarning = 0x30;  // MB_ICONWARNING
// A message box (shown through the wide API, the texts read as code page 936) with MB_TASKMODAL
// added unless MB_SYSTEMMODAL is set; no owner. Waits for the user.
// Returns the button pressed.
int ShowMessageBox(const char* content, unsigned flags, const char* title);

}  // namespace core
