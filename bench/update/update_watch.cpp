// Times one whole update from outside, on one clock: starts the editor stand-in in DIR, then
// DIR\updater.exe, and watches, every 2 ms, for the editor's end, the first name in DIR that was
// not there before (the extraction's first file or folder, staging included), and the result
// box. Presses OK on the box and waits for the updater's end. Writes to OUT, one per line (a file
// of its own: the updater's children write to the output they inherit):
//   microseconds from the updater's start to the box
//   microseconds from the editor's end to the box
//   microseconds from the extraction's first new name to the box
//   the box's title, the first new name, the updater's exit code
// Exit code 0 when the box said "恭喜", 1 otherwise. For bench/update/run.sh.
//   update-watch DIR OUT
#include <windows.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "driver.h"

namespace {

constexpr DWORD kPollMs = 2;
constexpr long long kLimitMicros = 5LL * 60 * 1000 * 1000;

// Microseconds on the performance counter (the system's monotonic clock under Wine).
long long Now() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return count.QuadPart / frequency.QuadPart * 1000000 + count.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

std::set<std::wstring> Names(const std::wstring& directory) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.insert(found.cFileName);
  while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// A name in `directory` that `known` does not hold; empty when there is none.
std::wstring NewName(const std::wstring& directory, const std::set<std::wstring>& known) {
  for (const std::wstring& name : Names(directory)) {
    if (!known.contains(name)) return name;
  }
  return {};
}

int Fail(const char* what) {
  std::fprintf(stderr, "update-watch: %s\n", what);
  return 2;
}

int Watch(const std::wstring& directory, std::FILE* out) {
  driver::Process editor = driver::Start(directory + L"\\Vantrel.exe", directory, L"");
  if (!editor || !driver::WaitForWindow(editor.pid(), L"Vantrel stand-in", 30000)) return Fail("no editor");

  // The download's own file is no sign of the extraction.
  std::set<std::wstring> known = Names(directory);
  known.insert(L"vantrelclip.zip");

  const long long start = Now();
  driver::Process updater = driver::Start(directory + L"\\updater.exe", directory, L"");
  if (!updater) return Fail("cannot start the updater");

  long long editorEnd = -1, firstName = -1;
  std::wstring newName;
  const wchar_t* const titles[] = {L"恭喜", L"提示"};
  for (;;) {
    const long long now = Now();
    if (editorEnd < 0 && WaitForSingleObject(editor.handle(), 0) == WAIT_OBJECT_0) editorEnd = now;
    if (newName.empty()) {
      newName = NewName(directory, known);
      if (!newName.empty()) firstName = now;
    }
    for (const wchar_t* title : titles) {
      HWND box = driver::WaitForMessageBox(updater.pid(), title, 0);
      if (!box) continue;
      const long long shown = Now();
      const bool success = title == titles[0];
      std::fprintf(out, "%lld\n%lld\n%lld\n%s\n%s\n", shown - start, editorEnd < 0 ? -1LL : shown - editorEnd,
                  firstName < 0 ? -1LL : shown - firstName, driver::Utf8(title).c_str(),
                  driver::Utf8(newName).c_str());
      if (!driver::PressOk(box)) return Fail("cannot press OK");
      const std::optional<DWORD> code = updater.WaitForExit(60000);
      if (!code) return Fail("the updater did not end");
      std::fprintf(out, "%lu\n", *code);
      return success ? 0 : 1;
    }
    if (now - start > kLimitMicros) {
      updater.Kill();
      return Fail("no box");
    }
    Sleep(kPollMs);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return Fail("usage: update-watch DIR OUT");
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(_wfopen(argv[2], L"wb"), &std::fclose);
  if (!out) return Fail("cannot write OUT");
  return Watch(argv[1], out.get());
}
