// The Windows tests must run with Windows' permissions. Wine run as root opens a read-only file
// for writing (root passes every permission check), and would hide every fault of the rules for
// read-only files; this test fails as soon as the environment slides back to that.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// A temporary file of a few bytes with the read-only attribute; removed at the end.
class ReadOnlyFile {
 public:
  ReadOnlyFile() {
    wchar_t folder[MAX_PATH];
    wchar_t name[MAX_PATH];
    if (GetTempPathW(MAX_PATH, folder) == 0 || GetTempFileNameW(folder, L"ro", 0, name) == 0) return;
    path_ = name;
    HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, kContent, sizeof kContent - 1, &written, nullptr);
    CloseHandle(file);
    SetFileAttributesW(name, FILE_ATTRIBUTE_READONLY);
  }
  ~ReadOnlyFile() {
    if (path_.empty()) return;
    SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path_.c_str());
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  const std::wstring& path() const { return path_; }
  bool IsReadOnly() const {
    const DWORD attributes = GetFileAttributesW(path_.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  }
  std::string Content() const {
    std::string text(64, '\0');
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(unreadable)";
    DWORD read = 0;
    ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
    CloseHandle(file);
    text.resize(read);
    return text;
  }

  static constexpr char kContent[] = "kept";

 private:
  std::wstring path_;
};

struct WriteOpen {
  const char* name;
  DWORD access;
  DWORD disposition;
};

constexpr WriteOpen kWriteOpens[] = {
    {"GENERIC_WRITE", GENERIC_WRITE, OPEN_EXISTING},
    {"GENERIC_READ | GENERIC_WRITE", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING},
    {"FILE_WRITE_DATA", FILE_WRITE_DATA, OPEN_EXISTING},
    {"FILE_APPEND_DATA", FILE_APPEND_DATA, OPEN_EXISTING},
    {"GENERIC_WRITE, TRUNCATE_EXISTING", GENERIC_WRITE, TRUNCATE_EXISTING},
    {"GENERIC_WRITE, CREATE_ALWAYS", GENERIC_WRITE, CREATE_ALWAYS},
};

HANDLE Open(const std::wstring& path, DWORD access, DWORD disposition) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(TestEnvironment, OpensNoReadOnlyFileForWriting) {
  ReadOnlyFile file;
  ASSERT_FALSE(file.path().empty());
  ASSERT_TRUE(file.IsReadOnly());
  for (const WriteOpen& open : kWriteOpens) {
    HANDLE handle = Open(file.path(), open.access, open.disposition);
    const DWORD error = GetLastError();
    EXPECT_EQ(handle, INVALID_HANDLE_VALUE)
        << open.name << " opened a read-only file: the tests run without Windows' permissions (Wine as root?)";
    if (handle == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED)) << open.name;
    } else {
      CloseHandle(handle);
    }
  }
  EXPECT_EQ(file.Content(), ReadOnlyFile::kContent);
  EXPECT_TRUE(file.IsReadOnly());
}

// The control: the same file without the attribute opens for writing, so the refusals above come
// from the attribute alone.
TEST(TestEnvironment, OpensTheSameFileForWritingOnceItIsNormal) {
  ReadOnlyFile file;
  ASSERT_FALSE(file.path().empty());
  ASSERT_TRUE(SetFileAttributesW(file.path().c_str(), FILE_ATTRIBUTE_NORMAL));
  for (const WriteOpen& open : kWriteOpens) {
    HANDLE handle = Open(file.path(), open.access, open.disposition);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE) << open.name << ", error " << GetLastError();
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
}

}  // namespace
