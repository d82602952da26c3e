// Writes the seed corpora of the fuzzers: sound archives and the hostile fixtures of the tests.
#include <filesystem>
#include <string>
#include <vector>

#include "archive_signing.h"
#include "signer_crypto.h"
#include "test_tree.h"
#include "zip_builder.h"

using namespace ziptest;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  stdfs::path root = argv[1];
  for (const char* dir : {"names", "archives"}) stdfs::create_directories(root / dir);

  const std::vector<std::string> names = {
      "a.txt", "dir/sub/a.txt", "dir/", "../a.txt", "..\\a.txt", "dir/../../a.txt", "/etc/passwd", "\\\\server\\share\\a",
      "\\\\?\\C:\\a", "C:\\a", "C:a", "a:stream", "CON", "com1.txt", "LPT\xC2\xB9", "...", ".. /a", "a.", "a ", "a//b",
      "\xe4\xb8\xad\xe6\x96\x87/\xe6\x96\x87.txt"};
  int n = 0;
  for (const std::string& name : names) {
    // The leading byte is the folder flag that the name fuzzer reads from its input: 0 for a file,
    // 1 for a folder. Each name therefore takes two numbers, "a.txt" becoming the files 0 and 1.
    // The flag is built by count, since a literal "\0" would end as an empty string.
    WriteFile(root / "names" / std::to_string(n++), std::string(1, '\0') + name);
    WriteFile(root / "names" / std::to_string(n++), std::string(1, '\1') + name);
  }

  Entry link = File("link", "/etc/passwd");
  // With these attributes the entry is a symbolic link, and its data is the path it points to.
  link.externalAttributes = kUnixSymlink;
  Entry badCrc = File("crc.txt", "data");
  badCrc.damageCrc = true;
  Entry ntfs = File("times.txt", "t");
  ntfs.extra = NtfsTimes(132680000000000000, 132680000000000000, 132680000000000000);
  const std::vector<std::vector<Entry>> archives = {
      {File("a.txt", "hello"), Folder("d/"), File("d/b.txt", std::string(5000, 'b'))},
      {File("a.txt", "a"), File("../evil.txt", "evil")},
      {File("nofolder/a.txt", "a")},
      {Folder("C:\\evil/")},
      {link, ntfs},
      {badCrc},
      {Utf8File(u8"中文.txt", "utf8"), File("\xd6\xd0\xce\xc4.txt", "gbk")},
  };
  // One key made for this run signs all the archives; it is not written out.
  sign::P256KeyPair key;
  if (!sign::GenerateP256(key)) return 1;
  n = 0;
  for (const auto& entries : archives) {
    stdfs::path plain = root / "archives" / (std::to_string(n++) + ".zip");
    WriteFile(plain, BuildZip(entries));
    // Signing changes the file in place, so each archive is written twice: the even number stays
    // unsigned and the odd one is signed, starting with 0.zip and 1.zip.
    stdfs::path signedArchive = root / "archives" / (std::to_string(n++) + ".zip");
    WriteFile(signedArchive, BuildZip(entries));
    std::string error;
    if (!sign::SignArchive(signedArchive.string(), key, error)) return 1;
  }
  return 0;
}
