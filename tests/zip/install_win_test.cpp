// The archive held during the installation under Wine: no one may write it while it is verified
// and extracted, and an archive another holds for writing is not installed.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "archive_fixture.h"
#include "held_file_win.h"
#include "test_keys.h"
#include "zip/install.h"

namespace ziptest {
namespace {

// Checks who may have the archive open for writing around zip::VerifyAndUnzip. One test has the
// installer come first and tries to open the file from the progress callback, the other has a
// writer come first and then starts the installation.
class HeldArchiveTest : public ArchiveTest {};

TEST_F(HeldArchiveTest, TheArchiveCannotBeWrittenWhileItIsInstalled) {
  sign::P256KeyPair key = NewKey();
  WriteSigned(archive(), BuildZip({File("a.txt", "a"), File("b.txt", "b")}), key);
  std::string archivePath = SystemPath(archive());
  std::string targetPath = SystemPath(target());
  std::string publicKey = sign::PublicKeyHex(key);
  std::vector<DWORD> errors;
  // Runs from the progress callback, so in the midst of the installation, once after each of the
  // two entries. The attempt shares reading and writing itself, so a refusal comes from the
  // installer's handle. A successful open is recorded as 0 and fails the comparison.
  auto tryToWrite = [&](int) {
    HANDLE writer = CreateFileW(archive().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    errors.push_back(writer == INVALID_HANDLE_VALUE ? GetLastError() : 0);
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  };
  EXPECT_EQ(zip::VerifyAndUnzip(tryToWrite, archivePath.c_str(), targetPath.c_str(), publicKey.c_str()),
            zip::InstallResult::kExtracted);
  EXPECT_EQ(errors, (std::vector<DWORD>{ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION}));
}

TEST_F(HeldArchiveTest, ArchiveHeldForWritingByAnotherIsNotInstalled) {
  sign::P256KeyPair key = NewKey();
  WriteSigned(archive(), BuildZip({File("a.txt", "a")}), key);
  // This handle shares reading and writing, so it does not itself forbid a second reader; the
  // installation has to refuse the company of a writer. It must stay open until the call has
  // returned.
  HeldFile writer(archive(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(writer.ok());
  std::string archivePath = SystemPath(archive());
  std::string targetPath = SystemPath(target());
  std::string publicKey = sign::PublicKeyHex(key);
  EXPECT_EQ(zip::VerifyAndUnzip({}, archivePath.c_str(), targetPath.c_str(), publicKey.c_str()),
            zip::InstallResult::kNotVerified);
  EXPECT_FALSE(stdfs::exists(target()));
}

}  // namespace
}  // namespace ziptest
