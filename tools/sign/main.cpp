// vantrel-sign: the maker's tool for update archives.
//   vantrel-sign keygen --private FILE --public FILE
//   vantrel-sign sign --private FILE ARCHIVE     (refuses an archive that cannot install)
//   vantrel-sign verify --public FILE ARCHIVE
// Exit code 0 on success, 1 on failure (the reason on stderr), 2 on a wrong command line.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "archive_check.h"
#include "archive_signing.h"
#include "sec1_key.h"
#include "signer_crypto.h"
#include "zip/archive_signature.h"
#include "zip/fs.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
// A public key file: one line of 130 hex digits, with room for a line end and spaces.
constexpr std::size_t kMaxPublicKeyFileBytes = 1024;

// Returns the exit code, so a command can end with `return Usage()`; `Fail` works the same way.
int Usage() {
  std::fputs(
      "usage: vantrel-sign keygen --private FILE --public FILE\n"
      "       vantrel-sign sign --private FILE ARCHIVE\n"
      "       vantrel-sign verify --public FILE ARCHIVE\n",
      stderr);
  return kUsage;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "vantrel-sign: %s\n", message.c_str());
  return kFailed;
}

bool ReadSmallFile(const std::string& path, std::size_t cap, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  // The extra byte tells a file of exactly `cap` bytes from a longer one: with a cap of 1024,
  // reading 1025 bytes means that the file is too large.
  std::vector<char> buffer(cap + 1);
  in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  // A file shorter than the buffer sets the stream's fail bit, which is expected here, so the byte
  // count is used instead of the stream's state.
  std::size_t got = static_cast<std::size_t>(in.gcount());
  if (got > cap) {
    error = path + " is too large for a key file";
    return false;
  }
  text.assign(buffer.data(), got);
  return true;
}

// Refuses an existing path, because overwriting a private key would lose it for good.
bool WriteNewFile(const std::string& path, const std::string& text, bool secret, std::string& error) {
  std::error_code ignored;
  if (std::filesystem::exists(path, ignored)) {
    error = path + " exists already; not overwritten";
    return false;
  }
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closing before the check brings out errors that appear only when the buffered text is flushed.
  out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  if (secret) {
    // Replaces the permissions rather than adding to them, so on POSIX the file ends up with mode
    // 0600.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 ignored);
  }
  return true;
}

// The options of one command: --name VALUE pairs and the remaining operands.
struct Arguments {
  std::string privateKey;
  std::string publicKey;
  std::vector<std::string> operands;
};

// Starts at 2, after the program name and the command. An option takes the next word whatever it
// looks like, and a repeated option keeps its last value. Unknown options become operands, so
// `sign --private k --x a.zip` has two operands and ends in the usage text.
bool ParseArguments(int argc, char** argv, Arguments& args) {
  for (int i = 2; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "--private" || word == "--public") {
      // An option as the last word has no value, which makes the command line wrong.
      if (i + 1 >= argc) return false;
      (word == "--private" ? args.privateKey : args.publicKey) = argv[++i];
    } else {
      args.operands.push_back(word);
    }
  }
  return true;
}

int Keygen(const Arguments& args) {
  if (args.privateKey.empty() || args.publicKey.empty() || !args.operands.empty()) return Usage();
  sign::P256KeyPair key;
  if (!sign::GenerateP256(key)) return Fail("cannot generate a P-256 key");
  std::string error;
  if (!WriteNewFile(args.privateKey, sign::EncodeSec1Pem(key), true, error)) return Fail(error);
  // The key is written as one line of hex, the form that `Verify` reads back as a single word.
  if (!WriteNewFile(args.publicKey, sign::PublicKeyHex(key) + "\n", false, error)) return Fail(error);
  std::fprintf(stdout, "private key: %s (keep it secret, never commit it)\npublic key: %s\n",
               args.privateKey.c_str(), args.publicKey.c_str());
  return 0;
}

int Sign(const Arguments& args) {
  if (args.privateKey.empty() || !args.publicKey.empty() || args.operands.size() != 1) return Usage();
  std::string text;
  std::string error;
  sign::P256KeyPair key;
  if (!ReadSmallFile(args.privateKey, sign::kMaxKeyFileBytes, text, error)) return Fail(error);
  if (!sign::DecodeSec1Pem(text, key, error)) return Fail(args.privateKey + ": " + error);
  const std::string& archive = args.operands[0];
  // An archive that no updater could install is refused before it gets the maker's signature.
  if (!sign::CheckArchiveInstalls(archive, error)) return Fail(error);
  if (!sign::SignArchive(archive, key, error)) return Fail(error);
  std::fprintf(stdout, "signed %s\n", archive.c_str());
  return 0;
}

int Verify(const Arguments& args) {
  if (args.publicKey.empty() || !args.privateKey.empty() || args.operands.size() != 1) return Usage();
  std::string text;
  std::string error;
  if (!ReadSmallFile(args.publicKey, kMaxPublicKeyFileBytes, text, error)) return Fail(error);
  std::istringstream words(text);
  std::string hex;
  // Extraction skips white space and stops at the next, so a line end of either kind does not
  // become part of the key. An empty file leaves `hex` empty.
  words >> hex;
  const std::string& archive = args.operands[0];
  zip::fs::PathString path;
  zip::fs::ArchiveFile file;
  if (!zip::fs::FromSystemPath(archive, path) || file.Open(path) != zip::fs::ArchiveFile::OpenStatus::kOpened)
    return Fail("cannot open " + archive);
  zip::SignatureVerdict verdict = zip::VerifyArchiveSignature(file, hex);
  // Every verdict but `kGenuine` is a failure with exit code 1, and its text tells the user which
  // one it was.
  if (verdict != zip::SignatureVerdict::kGenuine) return Fail(archive + ": " + zip::ToString(verdict));
  std::fprintf(stdout, "%s: genuine\n", archive.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  Arguments args;
  // Options are parsed before the command is looked up, so an option without its value gives the
  // usage text for any command, known or not.
  if (!ParseArguments(argc, argv, args)) return Usage();
  if (command == "keygen") return Keygen(args);
  if (command == "sign") return Sign(args);
  if (command == "verify") return Verify(args);
  return Usage();
}
