// A whole update, as the user meets it: the loopback build of the updater in a program directory
// whose path holds a space and Chinese characters, a stand-in editor that runs until it is ended,
// and the update server; everything is looked at from outside, through the test driver.
// The tests share one server and one Wine machine (taskkill ends every Vantrel.exe), so they run
// one after the other in this one program.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "driver.h"

namespace {

constexpr wchar_t kStartupTitle[] = L"《Vantrel》升级程序";
constexpr wchar_t kProgressTitle[] = L"《Vantrel》正在更新中....";
constexpr wchar_t kSuccessTitle[] = L"恭喜";
constexpr wchar_t kSuccessText[] = L"更新成功！确定后返回程序！";
constexpr wchar_t kFailureTitle[] = L"提示";
constexpr wchar_t kFailureText[] = L"自动更新失败！确定后返回程序！";
constexpr char kOldReadme[] = "Vantrel 1.0\r\n";
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
constexpr DWORD kWindowWaitMs = 30000;
constexpr DWORD kUpdateWaitMs = 60000;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Paths of this host (the server's view) and of Wine (the programs' view).
struct Setup {
  std::string archivesHost = Env("VANTREL_E2E_ARCHIVES");
  std::wstring archives = driver::WindowsPath(archivesHost);
  std::wstring serverDir = driver::WindowsPath(Env("VANTREL_E2E_SERVER_DIR"));
  std::wstring updaterExe = driver::WindowsPath(Env("VANTREL_E2E_UPDATER"));
  std::wstring editorExe = driver::WindowsPath(Env("VANTREL_E2E_EDITOR"));
};

const Setup& Paths() {
  static const Setup setup;
  return setup;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << driver::Utf8(path);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The loopback server's default scenario (tests/servers/README.md), which it reads afresh for
// every request; the request log starts empty with it.
void SetScenario(const std::string& json) {
  WriteBytes(Paths().serverDir + L"\\scenario.json", json);
  WriteBytes(Paths().serverDir + L"\\requests.log", "");
}

// A scenario that serves `archive` of the test archives (none: an empty body), its replies as
// `step` says.
std::string Serving(const char* archive, const std::string& step = "{}") {
  std::string json = "{\"steps\": [" + step + "]";
  if (archive[0] != '\0') {
    json += ", \"file\": \"";
    for (const char c : Paths().archivesHost + "/" + archive) {
      if (c == '"' || c == '\\') json += '\\';
      json += c;
    }
    json += '"';
  }
  return json + "}";
}

std::string RequestsReceived() { return driver::ReadFileText(Paths().serverDir + L"\\requests.log"); }

int CountOf(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// A message box shows an icon through a static control of the icon type that holds one.
bool ShowsIcon(HWND box) {
  for (HWND child : driver::Children(box)) {
    const driver::WindowInfo info = driver::Inspect(child);
    if (_wcsicmp(info.className.c_str(), L"Static") == 0 && (info.style & SS_TYPEMASK) == SS_ICON &&
        SendMessageW(child, STM_GETICON, 0, 0) != 0)
      return true;
  }
  return false;
}

void EndAllEditors() {
  driver::Process kill = driver::Start(L"C:\\windows\\system32\\taskkill.exe", L"", L"/f /im Vantrel.exe");
  if (kill) kill.WaitForExit(15000);
}

class UpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Paths().archivesHost.empty()) << "VANTREL_E2E_ARCHIVES is not set";
    EndAllEditors();
    ASSERT_NO_FATAL_FAILURE(LayOut(L"程序 目录 Vantrel"));
  }

  // A fresh program directory of that name: the updater, the stand-in editor, an old file.
  void LayOut(const std::wstring& name) {
    const std::wstring base = driver::MakeTempDirectory(L"update");
    ASSERT_FALSE(base.empty());
    dir_ = base + L"\\" + name;
    ASSERT_TRUE(CreateDirectoryW(dir_.c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(Paths().updaterExe.c_str(), (dir_ + L"\\updater.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(Paths().editorExe.c_str(), (dir_ + L"\\Vantrel.exe").c_str(), FALSE));
    // An old, read-only and hidden file that the update replaces, and the second executable.
    WriteBytes(dir_ + L"\\readme.txt", kOldReadme);
    SetFileAttributesW((dir_ + L"\\readme.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    WriteBytes(dir_ + L"\\vantrelclip.exe", "old second executable");
  }

  void TearDown() override {
    if (updater_) updater_.Kill();
    EndAllEditors();
  }

  void StartEditor() {
    editor_ = driver::Start(dir_ + L"\\Vantrel.exe", dir_, L"");
    ASSERT_TRUE(editor_);
    for (int i = 0; i < 200 && Starts().empty(); ++i) Sleep(50);
    ASSERT_EQ(Starts().size(), 1u) << "the stand-in editor did not start";
  }

  // The editor, then the updater, until both of its windows are up.
  void StartBoth(HWND& startup, HWND& progress) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_NO_FATAL_FAILURE(StartUpdater());
    startup = driver::WaitForWindow(updater_.pid(), kStartupTitle, kWindowWaitMs);
    progress = driver::WaitForWindow(updater_.pid(), kProgressTitle, kWindowWaitMs);
    ASSERT_NE(startup, nullptr);
    ASSERT_NE(progress, nullptr);
  }

  void StartUpdater() {
    updater_ = driver::Start(dir_ + L"\\updater.exe", dir_, L"");
    ASSERT_TRUE(updater_);
  }

  std::vector<std::string> Starts() const {
    std::vector<std::string> lines;
    const std::string log = driver::ReadFileText(dir_ + L"\\vantrel-starts.log");
    std::size_t begin = 0;
    for (std::size_t end = log.find("\r\n"); end != std::string::npos; end = log.find("\r\n", begin)) {
      lines.push_back(log.substr(begin, end - begin));
      begin = end + 2;
    }
    return lines;
  }

  // The names of the archives in the program directory ("vantrelclip*.zip").
  std::vector<std::string> Archives() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((dir_ + L"\\vantrelclip*.zip").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.push_back(driver::Utf8(found.cFileName));
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }

  // Leaves a stale archive that cannot be deleted (read-only): the download then goes to
  // vantrelclip(1).zip, while the installation works on the fixed name.
  void LeaveStaleArchive(const wchar_t* archive) {
    ASSERT_TRUE(CopyFileW((Paths().archives + L"\\" + archive).c_str(), (dir_ + L"\\vantrelclip.zip").c_str(), FALSE));
    SetFileAttributesW((dir_ + L"\\vantrelclip.zip").c_str(), FILE_ATTRIBUTE_READONLY);
  }

  std::string File(const std::wstring& name) const { return driver::ReadFileText(dir_ + L"\\" + name); }
  bool Has(const std::wstring& name) const { return Exists(dir_ + L"\\" + name); }
  DWORD Attributes(const std::wstring& name) const { return GetFileAttributesW((dir_ + L"\\" + name).c_str()); }

  // Waits for the final box, checks its text and icon and what became of the editor, presses OK
  // and waits for the updater's end.
  void ExpectBoxThenEnd(const wchar_t* title, const wchar_t* text, bool editorEnded) {
    const bool warning = std::wstring(title) == kFailureTitle;
    HWND box = driver::WaitForMessageBox(updater_.pid(), title, kUpdateWaitMs);
    ASSERT_NE(box, nullptr) << "no box titled " << driver::Utf8(title);
    EXPECT_EQ(driver::MessageBoxText(box), text);
    // Ended right before a genuine archive is extracted, and not yet started again; otherwise
    // never touched.
    EXPECT_EQ(editor_.WaitForExit(0).has_value(), editorEnded) << "the editor's state while the box is shown";
    EXPECT_EQ(Starts().size(), 1u);
    EXPECT_EQ(ShowsIcon(box), warning) << "the warning icon belongs to the failure box only";
    ASSERT_TRUE(driver::PressOk(box));
    const std::optional<DWORD> code = updater_.WaitForExit(20000);
    ASSERT_TRUE(code.has_value()) << "the updater did not end after OK";
    EXPECT_EQ(*code, 0u);
  }

  // The editor was started again from the program directory, its path quoted.
  void ExpectEditorRestarted() {
    std::vector<std::string> starts;
    for (int i = 0; i < 200 && (starts = Starts()).size() < 2; ++i) Sleep(50);
    ASSERT_EQ(starts.size(), 2u) << "the editor was not started again";
    const std::string directory = driver::Utf8(dir_);
    std::string expected = "start\t\"";
    expected.append(directory).append("\\Vantrel.exe\"\t").append(directory);
    EXPECT_EQ(starts[1], expected);
  }

  // The one editor started by the test runs on, never ended and never started again.
  void ExpectEditorUntouched() {
    EXPECT_FALSE(editor_.WaitForExit(0).has_value()) << "the editor was ended";
    EXPECT_EQ(Starts().size(), 1u) << "the editor was started again";
  }

  void ExpectNothingInstalled() {
    EXPECT_EQ(File(L"readme.txt"), kOldReadme);
    EXPECT_TRUE(Attributes(L"readme.txt") & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(Has(L"data"));
  }

  void ExpectInstalled() {
    EXPECT_EQ(File(L"readme.txt"), "Vantrel 2.0\r\n");
    // Normal again (Wine reports a normal file with the archive bit).
    EXPECT_EQ(Attributes(L"readme.txt") & kKeptAttributes, 0u);
    EXPECT_EQ(File(L"data\\效果\\转场.txt"), "\xE8\xBD\xAC\xE5\x9C\xBA\xE6\x95\x88\xE6\x9E\x9C 2.0\r\n");
    EXPECT_EQ(File(L"Vantrel.exe"), driver::ReadFileText(Paths().editorExe));
  }

  std::wstring dir_;
  driver::Process editor_;
  driver::Process updater_;
};

TEST_F(UpdateTest, InstallsTheVerifiedArchiveAndRestartsTheEditor) {
  // The reply waits, so the first ticks come before the size is known.
  SetScenario(Serving("good.zip", R"({"hold_ms": 2500})"));
  HWND startup = nullptr;
  HWND progress = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartBoth(startup, progress));
  // The window may be found while its units are still being made.
  HWND bar = nullptr;
  for (int i = 0; i < 100 && !(bar = driver::FindChildByClass(progress, L"msctls_progress32")); ++i) Sleep(20);
  ASSERT_NE(bar, nullptr);
  Sleep(1500);
  EXPECT_EQ(driver::ProgressPosition(bar), 0) << "the bar moved before the size was known";

  HWND box = driver::WaitForMessageBox(updater_.pid(), kSuccessTitle, kUpdateWaitMs);
  ASSERT_NE(box, nullptr) << "no success box";
  int position = -1;
  for (int i = 0; i < 30 && (position = driver::ProgressPosition(bar)) != 100; ++i) Sleep(100);
  EXPECT_EQ(position, 100);
  ExpectInstalled();
  EXPECT_FALSE(Has(L"vantrelclip.zip"));
  EXPECT_FALSE(Has(L"vantrelclip.exe"));
  ExpectBoxThenEnd(kSuccessTitle, kSuccessText, true);
  ExpectEditorRestarted();

  // The request, line by line, as the updater sends it to a direct host.
  const std::string host = "127.0.0.1:" + Env("VANTREL_E2E_PORT");
  std::string expected = "GET /soft/vantrelclip.zip HTTP/1.1\r\n";
  expected += "Host: " + host + "\r\n";
  expected += "Accept: */*\r\n";
  expected += "Referer: http://" + host + "/soft\r\n";
  expected += "User-Agent: Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n";
  expected += "Pragma: no-cache\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
  EXPECT_EQ(RequestsReceived(), expected);
}

struct Failure {
  const char* name;
  std::string scenario;
};

class FailedUpdateTest : public UpdateTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailedUpdateTest, InstallsNothingSaysSoAndLeavesTheEditorRunning) {
  SetScenario(GetParam().scenario);
  StartEditor();
  StartUpdater();
  ExpectBoxThenEnd(kFailureTitle, kFailureText, false);
  ExpectNothingInstalled();
  EXPECT_FALSE(Has(L"vantrelclip.zip"));
  EXPECT_FALSE(Has(L"vantrelclip.exe"));
  ExpectEditorUntouched();
  EXPECT_EQ(CountOf(RequestsReceived(), "GET /soft/vantrelclip.zip"), 1) << "a failure that is final was retried";
}

INSTANTIATE_TEST_SUITE_P(
    Archives, FailedUpdateTest,
    ::testing::Values(Failure{"NotFound", Serving("", R"({"status": 404})")},
                      Failure{"Tampered", Serving("tampered.zip")}, Failure{"Truncated", Serving("truncated.zip")}),
    [](const ::testing::TestParamInfo<Failure>& param) { return std::string(param.param.name); });

// The ANSI code page cannot name such a directory: the download cannot be saved, and the update
// fails without touching the editor.
TEST_F(UpdateTest, ADirectoryTheAnsiCodePageCannotNameFailsWithTheEditorUntouched) {
  // "프로그램 Vantrel", as code units: the compiler would carry the text through GBK.
  ASSERT_NO_FATAL_FAILURE(LayOut(L"\xD504\xB85C\xADF8\xB7A8 Vantrel"));
  SetScenario(Serving("good.zip"));
  StartEditor();
  StartUpdater();
  ExpectBoxThenEnd(kFailureTitle, kFailureText, false);
  ExpectNothingInstalled();
  ExpectEditorUntouched();
}

TEST_F(UpdateTest, UnreachableServerKeepsTryingUntilBothWindowsAreClosed) {
  SetScenario(R"({"listen": false})");
  HWND startup = nullptr;
  HWND progress = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartBoth(startup, progress));
  Sleep(3000);
  EXPECT_FALSE(updater_.WaitForExit(0).has_value()) << "the updater gave up on an unreachable server";
  driver::PostClose(progress);
  ASSERT_TRUE(driver::WaitUntilGone(progress, 5000));
  EXPECT_FALSE(updater_.WaitForExit(500).has_value()) << "the start-up window alone keeps the program";
  driver::PostClose(startup);
  const std::optional<DWORD> code = updater_.WaitForExit(10000);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
  // Neither ended nor started: the late end of the stopped task installs nothing.
  EXPECT_FALSE(editor_.WaitForExit(1000).has_value()) << "the editor was ended";
  EXPECT_EQ(Starts().size(), 1u);
  EXPECT_TRUE(Has(L"vantrelclip.exe"));
  SetScenario("{}");  // listening again
}

TEST_F(UpdateTest, EscOnTheStartupWindowBeforeTheFirstTickEndsTheProgram) {
  StartEditor();
  // Esc has to arrive inside the first 100 ms; when the progress window wins the race, run again.
  bool raced = false;
  for (int attempt = 0; attempt < 5 && !raced; ++attempt) {
    SetScenario(Serving("good.zip"));  // forgets the requests of a lost race
    StartUpdater();
    HWND startup = nullptr;
    for (int i = 0; i < 20000 && !startup; ++i) {
      for (HWND window : driver::TopLevelWindows(updater_.pid())) {
        if (driver::Inspect(window).title == kStartupTitle && IsWindowVisible(window)) startup = window;
      }
      if (!startup) Sleep(1);
    }
    ASSERT_NE(startup, nullptr);
    PostMessageW(startup, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(startup, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001u));
    bool progressSeen = false;
    std::optional<DWORD> code;
    for (int i = 0; i < 100 && !(code = updater_.WaitForExit(50)); ++i) {
      for (HWND window : driver::TopLevelWindows(updater_.pid())) {
        if (driver::Inspect(window).title == kProgressTitle) progressSeen = true;
      }
    }
    if (progressSeen) {
      updater_.Kill();
      continue;
    }
    raced = true;
    ASSERT_TRUE(code.has_value()) << "Esc did not end the program";
    EXPECT_EQ(*code, 0u);
  }
  ASSERT_TRUE(raced) << "the Esc never came before the first tick";
  EXPECT_EQ(RequestsReceived(), "") << "a download started";
  EXPECT_FALSE(editor_.WaitForExit(0).has_value()) << "the editor was ended";
}

TEST_F(UpdateTest, ClosingTheProgressWindowDoesNotStopTheInstallation) {
  SetScenario(Serving("good.zip", R"({"hold_ms": 3000})"));
  HWND startup = nullptr;
  HWND progress = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartBoth(startup, progress));
  ASSERT_TRUE(driver::BringToFront(progress));
  driver::PressKey(VK_ESCAPE);
  ASSERT_TRUE(driver::WaitUntilGone(progress, 5000)) << "Esc did not close the progress window";
  EXPECT_TRUE(IsWindow(startup));
  ExpectBoxThenEnd(kSuccessTitle, kSuccessText, true);
  ExpectInstalled();
  ExpectEditorRestarted();
}

// A stale archive that cannot be deleted is the one verified and installed; the numbered
// download of this run goes whatever the outcome.
struct StaleArchive {
  const char* name;
  const wchar_t* stale;
  const char* served;
  bool installs;
};

class StaleArchiveTest : public UpdateTest, public ::testing::WithParamInterface<StaleArchive> {};

TEST_P(StaleArchiveTest, IsTheOneInstalledAndTheNumberedDownloadGoes) {
  const StaleArchive& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(LeaveStaleArchive(c.stale));
  SetScenario(Serving(c.served));
  StartEditor();
  StartUpdater();
  if (c.installs) {
    ExpectBoxThenEnd(kSuccessTitle, kSuccessText, true);
    ExpectInstalled();
    ExpectEditorRestarted();
  } else {
    ExpectBoxThenEnd(kFailureTitle, kFailureText, false);
    ExpectNothingInstalled();
    ExpectEditorUntouched();
  }
  EXPECT_EQ(CountOf(RequestsReceived(), "GET /soft/vantrelclip.zip"), 1) << "the download did not happen";
  EXPECT_EQ(Archives(), std::vector<std::string>{"vantrelclip.zip"}) << "only the stale archive, which stays read-only";
}

INSTANTIATE_TEST_SUITE_P(
    Archives, StaleArchiveTest,
    ::testing::Values(StaleArchive{"Genuine", L"good.zip", "tampered.zip", true},
                      StaleArchive{"Tampered", L"tampered.zip", "good.zip", false}),
    [](const ::testing::TestParamInfo<StaleArchive>& param) { return std::string(param.param.name); });

// A reply that claims 1 GiB and stalls: the service has sized the file to the claim; closing
// both windows ends the program without installing, and what the run downloaded goes with it.
struct Abandoned {
  const char* name;
  bool staleArchive;
};

class AbandonedDownloadTest : public UpdateTest, public ::testing::WithParamInterface<Abandoned> {};

TEST_P(AbandonedDownloadTest, LeavesNoArchiveBehind) {
  const Abandoned& c = GetParam();
  if (c.staleArchive) {
    ASSERT_NO_FATAL_FAILURE(LeaveStaleArchive(L"good.zip"));
  }
  SetScenario(Serving("good.zip", R"({"length": 1073741824, "stall_after": 4096, "stall_ms": 600000})"));
  HWND startup = nullptr;
  HWND progress = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartBoth(startup, progress));
  const std::wstring written = c.staleArchive ? L"vantrelclip(1).zip" : L"vantrelclip.zip";
  for (int i = 0; i < 600 && Attributes(written) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
  ASSERT_TRUE(Has(written)) << "the download never created its file";
  driver::PostClose(progress);
  driver::PostClose(startup);
  const std::optional<DWORD> code = updater_.WaitForExit(kUpdateWaitMs);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
  ExpectEditorUntouched();
  ExpectNothingInstalled();
  const std::vector<std::string> left = Archives();
  EXPECT_EQ(left, c.staleArchive ? std::vector<std::string>{"vantrelclip.zip"} : std::vector<std::string>{})
      << "the abandoned download was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, AbandonedDownloadTest,
    ::testing::Values(Abandoned{"FixedName", false}, Abandoned{"NumberedName", true}),
    [](const ::testing::TestParamInfo<Abandoned>& param) { return std::string(param.param.name); });

// Once the editor has been ended, closing both windows (during the installation, or while the
// box shows: the box does not block them) changes nothing: the installation is whole, the box
// stays up until OK, and the editor is started again before the program ends.
struct LateClose {
  const char* name;
  const char* archive;
  bool whileTheBoxShows;  // otherwise right after the editor has been ended
};

class LateCloseTest : public UpdateTest, public ::testing::WithParamInterface<LateClose> {};

TEST_P(LateCloseTest, ChangesNothingOfTheInstallationTheBoxOrTheRestart) {
  const LateClose& c = GetParam();
  SetScenario(Serving(c.archive));
  HWND startup = nullptr;
  HWND progress = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartBoth(startup, progress));
  if (c.whileTheBoxShows) {
    ASSERT_NE(driver::WaitForMessageBox(updater_.pid(), kSuccessTitle, kUpdateWaitMs), nullptr);
  } else {
    ASSERT_TRUE(editor_.WaitForExit(kUpdateWaitMs).has_value()) << "the editor was never ended";
  }
  driver::PostClose(progress);
  driver::PostClose(startup);
  ASSERT_TRUE(driver::WaitUntilGone(progress, 5000));
  ASSERT_TRUE(driver::WaitUntilGone(startup, 5000));
  EXPECT_FALSE(updater_.WaitForExit(2000).has_value()) << "the program ended before its box was answered";
  ExpectBoxThenEnd(kSuccessTitle, kSuccessText, true);
  ExpectEditorRestarted();
  // Whole: every file of the archive in place, nothing staged left behind.
  ExpectInstalled();
  if (std::string(c.archive) == "big.zip") {
    for (int i = 0; i < 60; ++i) {
      const std::wstring name = L"big\\part" + std::wstring(i < 10 ? L"0" : L"") + std::to_wstring(i) + L".bin";
      EXPECT_EQ(File(name).size(), 512u * 1024u) << driver::Utf8(name);
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((dir_ + L"\\big\\~vantrel*").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a staged file was left behind";
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, LateCloseTest,
    ::testing::Values(LateClose{"DuringTheInstallation", "big.zip", false},
                      LateClose{"WhileTheBoxShows", "good.zip", true}),
    [](const ::testing::TestParamInfo<LateClose>& param) { return std::string(param.param.name); });

}  // namespace
