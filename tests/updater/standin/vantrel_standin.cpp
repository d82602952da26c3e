// A stand-in for the editor: a window that stays up until it is ended, and a line in
// "vantrel-starts.log" beside the exe for every start (command line and current directory, UTF-8).
#include <windows.h>

#include <string>

namespace {

// The first call only measures the bytes needed, the second fills the buffer. The length is passed
// explicitly, so no terminator is counted or written. Empty text returns early because the API
// treats a length of 0 as an error.
std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring OwnDirectory() {
  wchar_t path[MAX_PATH * 2] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  std::wstring full(path, length);
  // Cuts before the last backslash: C:\app\tool.exe gives C:\app, so the caller adds the
  // separator.
  return full.substr(0, full.find_last_of(L'\\'));
}

void RecordStart() {
  wchar_t cwd[MAX_PATH * 2] = {};
  GetCurrentDirectoryW(MAX_PATH * 2, cwd);
  const std::string line = "start\t" + Utf8(GetCommandLineW()) + "\t" + Utf8(cwd) + "\r\n";
  const std::wstring log = OwnDirectory() + L"\\vantrel-starts.log";
  // OPEN_ALWAYS keeps the lines of earlier starts, and FILE_APPEND_DATA alone puts each write at
  // the end of the file. The sharing flags let another instance or a reader have the log open
  // meanwhile.
  HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  // Comes before the window is made, so whoever sees the window can expect the attempt to write
  // the log line to be over.
  RecordStart();
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"VantrelStandIn";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(L"VantrelStandIn", L"Vantrel stand-in", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                              nullptr, instance, nullptr);
  ShowWindow(window, show);
  MSG message;
  // GetMessageW gives 0 for the WM_QUIT that WindowProc posts and -1 on an error; the comparison
  // ends the loop on both.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
