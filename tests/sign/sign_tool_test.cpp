// vantrel-sign as the maker runs it: a real process, real files, its exit codes and messages.
#include <gtest/gtest.h>

#include "run_tool.h"
#include "sec1_key.h"
#include "signer_crypto.h"
#include "test_tree.h"
#include "zip/archive_signature.h"
#include "zip/unzip.h"
#include "zip_builder.h"

namespace signtest {
namespace {

using ziptest::stdfs::path;

// Both paths are set by main before the tests run.
std::string g_tool;             // the path of vantrel-sign, from the command line
std::string g_zipToolArchives;  // where make_zip_tool_archives.sh put its archives

// An archive made by Debian's `zip` (see make_zip_tool_archives.sh for each command).
std::string ZipTool(const char* name) { return ziptest::ReadFile(path(FromHostPath(g_zipToolArchives)) / name); }

// The archive with the signature of its `index`th central-directory record damaged.
std::string WithDamagedRecord(std::string archive, int index) {
  std::size_t at = 0;
  // The first search starts at 0 and each later one a byte past the previous hit. Index 1 in an
  // archive of a.txt and b.txt therefore stops at the record of b.txt. The archive must hold more
  // than `index` records.
  for (int i = 0; i <= index; ++i) at = archive.find(std::string("PK\1\2", 4), i == 0 ? 0 : at + 1);
  // Only the last byte of the four-byte signature changes, so all sizes and offsets in the archive
  // still hold.
  archive[at + 3] = '\7';
  return archive;
}

// What the extraction makes of `archive` over an empty program directory: 1 installed, 0 not.
int ExtractOverEmptyDirectory(const std::string& archive) {
  // A fresh directory for each call, with the archive beside the program directory and not in it,
  // so that the target starts out empty.
  ziptest::TempDir dir;
  ziptest::WriteFile(dir.path() / "update.zip", archive);
  ziptest::stdfs::create_directories(dir.path() / "program");
  const std::string archivePath = ziptest::SystemPath(dir.path() / "update.zip");
  const std::string target = ziptest::SystemPath(dir.path() / "program");
  return zip::UnzipToDirectory({}, archivePath.c_str(), target.c_str());
}

// GoogleTest builds a new fixture object for each test, so keys and archives never carry over from
// one test to the next. Within a test all files share dir_, and writing a name again replaces what
// it held.
class SignToolTest : public ::testing::Test {
 protected:
  // Each run overwrites output.txt, but the returned ToolRun holds its own copy of the text, so
  // earlier results stay usable.
  ToolRun Run(const std::vector<std::string>& args) {
    return RunTool(g_tool, args, ziptest::SystemPath(dir_.path() / "output.txt"));
  }
  // Only builds the path. The file need not exist, which the cases with missing.zip and
  // missing.pem rely on.
  std::string At(const char* name) const { return ziptest::SystemPath(dir_.path() / name); }
  void WriteArchive(const char* name, const std::string& comment = "") {
    ziptest::WriteFile(dir_.path() / name,
                       ziptest::BuildZip({ziptest::File("Vantrel.exe", std::string(3000, 'e'))}, comment));
  }
  // A key made by the tool itself.
  void Keygen(const char* privateName, const char* publicName) {
    // A failed ASSERT here leaves only this helper. The test is marked as failed, but its body
    // runs on without the key files.
    ToolRun run = Run({"keygen", "--private", At(privateName), "--public", At(publicName)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
  }

  ziptest::TempDir dir_;
};

TEST_F(SignToolTest, KeygenWritesASec1KeyAndItsPublicLine) {
  Keygen("key.pem", "key.hex");
  sign::P256KeyPair key;
  std::string error;
  ASSERT_TRUE(sign::DecodeSec1Pem(ziptest::ReadFile(dir_.path() / "key.pem"), key, error)) << error;
  std::string line = ziptest::ReadFile(dir_.path() / "key.hex");
  // The expected line is computed from the private key file, so this proves that the two files
  // belong to the same pair.
  EXPECT_EQ(line, sign::PublicKeyHex(key) + "\n");
  // An uncompressed P-256 point has 65 bytes, a prefix and two coordinates of 32. That makes 130
  // hex digits, and the newline is the 131st character.
  EXPECT_EQ(line.size(), 131u);
  // Two runs, two keys.
  Keygen("second.pem", "second.hex");
  EXPECT_NE(ziptest::ReadFile(dir_.path() / "second.hex"), line);
}

TEST_F(SignToolTest, SignThenVerifyAndResign) {
  Keygen("key.pem", "key.hex");
  Keygen("other.pem", "other.hex");
  WriteArchive("update.zip", "an old comment that the signature replaces");
  // The archive is signed with the other key first, so that the second signing has both a comment
  // and a signature to replace.
  ToolRun signing = Run({"sign", "--private", At("other.pem"), At("update.zip")});
  ASSERT_EQ(signing.exitCode, 0) << signing.output;
  signing = Run({"sign", "--private", At("key.pem"), At("update.zip")});
  ASSERT_EQ(signing.exitCode, 0) << signing.output;
  ToolRun verify = Run({"verify", "--public", At("key.hex"), At("update.zip")});
  EXPECT_EQ(verify.exitCode, 0) << verify.output;
  // The first signer's key must now fail. The message matters as well as the code: an archive with
  // no signature also exits with 1, but reports "no signature block".
  verify = Run({"verify", "--public", At("other.hex"), At("update.zip")});
  EXPECT_EQ(verify.exitCode, 1) << verify.output;
  EXPECT_NE(verify.output.find("signature does not match"), std::string::npos) << verify.output;
}

TEST_F(SignToolTest, ClearFailures) {
  Keygen("key.pem", "key.hex");
  Keygen("other.pem", "other.hex");
  WriteArchive("update.zip");
  ziptest::WriteFile(dir_.path() / "text.zip", "no zip at all, only text");
  ziptest::WriteFile(dir_.path() / "garbage.pem", "not a key\n");
  // The private scalar of one key with the public point of another.
  sign::P256KeyPair mixed;
  sign::P256KeyPair other;
  std::string error;
  ASSERT_TRUE(sign::DecodeSec1Pem(ziptest::ReadFile(dir_.path() / "key.pem"), mixed, error));
  ASSERT_TRUE(sign::DecodeSec1Pem(ziptest::ReadFile(dir_.path() / "other.pem"), other, error));
  // Each half is valid by itself, so the file decodes as a key and only a comparison of the scalar
  // with the point can refuse it.
  mixed.publicPoint = other.publicPoint;
  ziptest::WriteFile(dir_.path() / "mixed.pem", sign::EncodeSec1Pem(mixed));

  // Exit code 2 stands for a command line the tool cannot use, answered with the usage text. Exit
  // code 1 stands for a complete command that failed, with a message naming the cause.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {"no command", {}, 2, "usage"},
      {"unknown command", {"stamp"}, 2, "usage"},
      {"keygen without --public", {"keygen", "--private", At("new.pem")}, 2, "usage"},
      {"sign without archive", {"sign", "--private", At("key.pem")}, 2, "usage"},
      {"keygen over an existing key", {"keygen", "--private", At("key.pem"), "--public", At("new.hex")}, 1,
       "exists already"},
      {"missing archive", {"sign", "--private", At("key.pem"), At("missing.zip")}, 1, "cannot open"},
      {"missing key file", {"sign", "--private", At("missing.pem"), At("update.zip")}, 1, "cannot open"},
      {"no ZIP archive", {"sign", "--private", At("key.pem"), At("text.zip")}, 1, "is no ZIP archive"},
      {"a key file that is no key", {"sign", "--private", At("garbage.pem"), At("update.zip")}, 1,
       "no \"EC PRIVATE KEY\" block"},
      {"a key whose parts do not match", {"sign", "--private", At("mixed.pem"), At("update.zip")}, 1,
       "does not match"},
      {"the public key file as private key", {"sign", "--private", At("key.hex"), At("update.zip")}, 1,
       "no \"EC PRIVATE KEY\" block"},
      {"verify an unsigned archive", {"verify", "--public", At("key.hex"), At("update.zip")}, 1,
       "no signature block"},
  };
  // Taken before the loop because the cases share this one archive. If a failed signing altered
  // it, the last case would no longer find it unsigned.
  const std::string original = ziptest::ReadFile(dir_.path() / "update.zip");
  for (const Case& c : cases) {
    ToolRun run = Run(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << ": " << run.output;
  }
  EXPECT_EQ(ziptest::ReadFile(dir_.path() / "update.zip"), original) << "a failed signing leaves the archive";
  // Refusing to overwrite key.pem must also leave no public file behind, as it would belong to no
  // stored key.
  EXPECT_FALSE(ziptest::stdfs::exists(dir_.path() / "new.hex"));
}

// Archives that no updater could install as the maker meant them: refused with exit code 1, the
// first offending entry named with the reason, the archive left as it was. The last column
// records what the extraction makes of the same archive over an empty program directory.
TEST_F(SignToolTest, RefusesAnArchiveThatCannotInstall) {
  using ziptest::File;
  using ziptest::Folder;
  Keygen("key.pem", "key.hex");
  // The row that uses this entry also lists plugins/. Without that folder entry the tool could
  // refuse the archive for the missing folder and the encryption would go untested.
  ziptest::Entry encrypted = File("plugins/secret.dll", "data");
  encrypted.encrypted = true;
  encrypted.deflate = false;
  // Signing is stricter than extraction. The rows marked 1 are two names for the same file and a
  // damaged later record, which the extraction accepts without an error.
  struct Refusal {
    const char* how;
    std::string archive;
    const char* entry;  // named in the message
    const char* why;
    int extraction;  // 1: installs (not as meant), 0: refused
  };
  // Each archive should have a single fault, so rows about other faults supply the folder entries
  // their files need. Where two entries clash, the later one is named: data then data/ reports
  // data/, and the reverse order reports data. An unreadable record has no name to show, so the
  // entry before it, a.txt, is reported.
  const Refusal refusals[] = {
      {"zip -r -D: no folder entries", ZipTool("no-folder-entries.zip"), "plugins/a.dll", "no folder entry", 0},
      {"builder: a deeper folder without its entry",
       ziptest::BuildZip({Folder("a/"), File("a/b/c.txt", "c")}), "a/b/c.txt", "no folder entry", 0},
      {"builder: ../evil.txt", ziptest::BuildZip({File("good.txt", "g"), File("../evil.txt", "e")}), "../evil.txt",
       "\"..\"", 0},
      {"builder: a backslash parent", ziptest::BuildZip({Folder("sub/"), File("sub\\..\\..\\evil.txt", "e")}),
       "sub\\..\\..\\evil.txt", "\"..\"", 0},
      {"builder: a drive", ziptest::BuildZip({File("C:\\evil.txt", "e")}), "C:\\evil.txt", "a drive or a stream", 0},
      {"builder: an absolute path", ziptest::BuildZip({File("/etc/evil", "e")}), "/etc/evil", "absolute path", 0},
      {"zip: a device name", ZipTool("device.zip"), "CON.txt", "names a device", 0},
      {"builder: a device folder", ziptest::BuildZip({Folder("aux/"), File("aux/a.txt", "a")}), "aux/",
       "names a device", 0},
      {"zip: a colon", ZipTool("colon.zip"), "a:b.txt", "a drive or a stream", 0},
      {"zip: a trailing dot", ZipTool("trailing-dot.zip"), "notes.txt.", "ends in a dot or a space", 0},
      {"builder: a trailing space", ziptest::BuildZip({Folder("docs /"), File("docs /a.txt", "a")}), "docs /",
       "ends in a dot or a space", 0},
      {"zip -P: an encrypted entry", ZipTool("encrypted.zip"), "secret.txt", "is encrypted", 0},
      {"builder: an encrypted entry", ziptest::BuildZip({Folder("plugins/"), encrypted}), "plugins/secret.dll",
       "is encrypted", 0},
      {"zip: names differing only in case", ZipTool("case.zip"), "readme.TXT", "same file", 1},
      {"builder: one name twice", ziptest::BuildZip({File("a.txt", "1"), File("a.txt", "2")}), "a.txt", "same file",
       1},
      {"builder: a file, then a folder of its name", ziptest::BuildZip({File("data", "d"), Folder("data/")}), "data/",
       "a file and a folder", 0},
      {"builder: a folder, then a file of its name", ziptest::BuildZip({Folder("data/"), File("data", "d")}), "data",
       "a file and a folder", 0},
      {"builder: a file, then a folder below it", ziptest::BuildZip({File("lib", "l"), Folder("lib/x/")}), "lib/x/",
       "a file and a folder", 0},
      {"builder: an unreadable directory record after the first",
       WithDamagedRecord(ziptest::BuildZip({File("a.txt", "a"), File("b.txt", "b")}), 1), "a.txt",
       "central directory cannot be read", 1},
  };
  for (const Refusal& r : refusals) {
    ziptest::WriteFile(dir_.path() / "update.zip", r.archive);
    ToolRun run = Run({"sign", "--private", At("key.pem"), At("update.zip")});
    EXPECT_EQ(run.exitCode, 1) << r.how << ": " << run.output;
    // The quotes make the match exact. A search for data alone would also succeed on a message
    // about data/, and the two rows with swapped order could not be told apart.
    std::string quoted = "\"";
    quoted.append(r.entry).push_back('"');
    EXPECT_NE(run.output.find(quoted), std::string::npos) << r.how << ": " << run.output;
    EXPECT_NE(run.output.find(r.why), std::string::npos) << r.how << ": " << run.output;
    // The comparison covers every byte, so even a changed archive comment would be noticed.
    EXPECT_EQ(ziptest::ReadFile(dir_.path() / "update.zip"), r.archive) << r.how << ": the archive was changed";
    EXPECT_EQ(ExtractOverEmptyDirectory(r.archive), r.extraction) << r.how << ": the extraction";
  }
}

// Sound archives sign and verify as before, and the extraction installs each of them (on
// Windows; a native file system tells folders named in another case apart).
TEST_F(SignToolTest, SignsEverySoundArchive) {
  using ziptest::File;
  using ziptest::Folder;
  Keygen("key.pem", "key.hex");
  // Utf8File makes a file entry, so the directory attribute is added by hand to go with the
  // trailing slash.
  ziptest::Entry chineseFolder = ziptest::Utf8File(u8"\u6587\u6863/", "");
  chineseFolder.externalAttributes = ziptest::kDosDirectory;
#ifdef _WIN32
  // In that row data/x.txt finds only an entry for Data/. Where case matters the folder data does
  // not exist and the extraction gives 0, although signing accepts the archive on both systems.
  constexpr int kOneFolderInAnyCase = 1;
#else
  constexpr int kOneFolderInAnyCase = 0;
#endif
  struct Sound {
    const char* how;
    std::string archive;
    // Rows that leave this out expect the extraction to install.
    int extraction = 1;
  };
  // A folder entry brings its parents along, so a/b/ is enough for a/x.txt, whereas a file entry
  // does not create the folders above it. The lookalikes sit just outside the rules: a..b has no
  // part that is only dots, console.txt merely begins with CON, and the reserved COM names have a
  // single digit.
  const Sound sounds[] = {
      {"zip -r", ZipTool("folder-entries.zip")},
      {"builder: a deep folder entry makes its parents",
       ziptest::BuildZip({Folder("a/b/"), File("a/x.txt", "x"), File("a/b/y.txt", "y")})},
      {"builder: folders named in another case are one folder",
       ziptest::BuildZip({Folder("Data/"), File("data/x.txt", "x"), Folder("DATA/sub/"), File("Data/Sub/y.txt", "y")}),
       kOneFolderInAnyCase},
      {"builder: names that only look like faults",
       ziptest::BuildZip({File(".hidden", "h"), File("a..b", "a"), File("console.txt", "c"), File("COM10", "c")})},
      {"builder: Chinese UTF-8 names",
       ziptest::BuildZip({chineseFolder, ziptest::Utf8File(u8"\u6587\u6863/\u8bf4\u660e.txt", "t")})},
  };
  for (const Sound& sound : sounds) {
    ziptest::WriteFile(dir_.path() / "update.zip", sound.archive);
    ToolRun run = Run({"sign", "--private", At("key.pem"), At("update.zip")});
    EXPECT_EQ(run.exitCode, 0) << sound.how << ": " << run.output;
    run = Run({"verify", "--public", At("key.hex"), At("update.zip")});
    EXPECT_EQ(run.exitCode, 0) << sound.how << ": " << run.output;
    // This extracts the bytes from before signing, so it judges the archive itself and not the
    // effect of the signature.
    EXPECT_EQ(ExtractOverEmptyDirectory(sound.archive), sound.extraction) << sound.how;
  }
}

}  // namespace
}  // namespace signtest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already taken its own flags out of argv, so the two paths are at 1 and 2
  // even when a filter was given. Checking before that call would count the flags as paths.
  if (argc < 3) {
    std::fprintf(stderr, "usage: sign_tool_test PATH-OF-vantrel-sign DIRECTORY-OF-ZIP-TOOL-ARCHIVES\n");
    return 2;
  }
  signtest::g_tool = argv[1];
  signtest::g_zipToolArchives = argv[2];
  return RUN_ALL_TESTS();
}
