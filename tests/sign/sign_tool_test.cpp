// vantrel-sign as the maker runs it: a real process, real files, its exit codes and messages.
#include <gtest/gtest.h>

#include "run_tool.h"
#include "sec1_key.h"
#include "signer_crypto.h"
#include "test_tree.h"
#include "zip/archive_signature.h"
#include "zip_builder.h"

namespace signtest {
namespace {

using ziptest::stdfs::path;

std::string g_tool;  // the path of vantrel-sign, from the command line

// Each test gets its own TempDir, so the same file names can be used again from test to test.
// Within a test, all runs share output.txt; that works because they run one after another and each
// ToolRun holds its own copy of the text.
class SignToolTest : public ::testing::Test {
 protected:
  ToolRun Run(const std::vector<std::string>& args) {
    return RunTool(g_tool, args, ziptest::SystemPath(dir_.path() / "output.txt"));
  }
  std::string At(const char* name) const { return ziptest::SystemPath(dir_.path() / name); }
  void WriteArchive(const char* name, const std::string& comment = "") {
    ziptest::WriteFile(dir_.path() / name,
                       ziptest::BuildZip({ziptest::File("Vantrel.exe", std::string(3000, 'e'))}, comment));
  }
  // A key made by the tool itself.
  void Keygen(const char* privateName, const char* publicName) {
    ToolRun run = Run({"keygen", "--private", At(privateName), "--public", At(publicName)});
    // A failed ASSERT leaves only this helper, not the test that called it, so the test runs on
    // without its keys and later failures may just be consequences.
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
  // Compares the whole file, so the public key must belong to the private key just decoded and be
  // followed by one newline and nothing else.
  EXPECT_EQ(line, sign::PublicKeyHex(key) + "\n");
  // An uncompressed P-256 point is 1 + 32 + 32 = 65 bytes, hence 130 hex digits, and the newline
  // makes 131.
  EXPECT_EQ(line.size(), 131u);
  // Two runs, two keys.
  Keygen("second.pem", "second.hex");
  EXPECT_NE(ziptest::ReadFile(dir_.path() / "second.hex"), line);
}

TEST_F(SignToolTest, SignThenVerifyAndResign) {
  Keygen("key.pem", "key.hex");
  Keygen("other.pem", "other.hex");
  WriteArchive("update.zip", "an old comment that the signature replaces");
  // Signs with the other key first, so that the second signing has both an ordinary comment and an
  // earlier signature behind it. The two verify runs then show that only the later key's signature
  // counts.
  ToolRun signing = Run({"sign", "--private", At("other.pem"), At("update.zip")});
  ASSERT_EQ(signing.exitCode, 0) << signing.output;
  signing = Run({"sign", "--private", At("key.pem"), At("update.zip")});
  ASSERT_EQ(signing.exitCode, 0) << signing.output;
  ToolRun verify = Run({"verify", "--public", At("key.hex"), At("update.zip")});
  EXPECT_EQ(verify.exitCode, 0) << verify.output;
  verify = Run({"verify", "--public", At("other.hex"), At("update.zip")});
  // Exit code 1 together with the message tells a refused signature from a usage error, which
  // gives 2.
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
  mixed.publicPoint = other.publicPoint;
  // The file is well formed and both halves come from real keys, so the mismatch shows only when
  // the public point is checked against the private scalar.
  ziptest::WriteFile(dir_.path() / "mixed.pem", sign::EncodeSec1Pem(mixed));

  // Exit code 2 goes with a command line that is not understood, 1 with a command that was
  // understood but failed.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  // The cases run in this order on the same files. The last one verifies update.zip after several
  // refused signings, so it would also notice if one of them had left a signature behind. A case
  // that changes key.pem or update.zip would disturb those after it.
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
  const std::string original = ziptest::ReadFile(dir_.path() / "update.zip");
  for (const Case& c : cases) {
    ToolRun run = Run(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.output;
    // Looks for a part of the output, so paths and other words around the message are free to
    // vary.
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << ": " << run.output;
  }
  EXPECT_EQ(ziptest::ReadFile(dir_.path() / "update.zip"), original) << "a failed signing leaves the archive";
  // The refused keygen must not leave a public key file that belongs to no private key.
  EXPECT_FALSE(ziptest::stdfs::exists(dir_.path() / "new.hex"));
}

}  // namespace
}  // namespace signtest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already taken its own flags out of argv, so argv[1] is the tool's path even
  // when a filter was given.
  if (argc < 2) {
    std::fprintf(stderr, "usage: sign_tool_test PATH-OF-vantrel-sign\n");
    return 2;
  }
  signtest::g_tool = argv[1];
  return RUN_ALL_TESTS();
}
