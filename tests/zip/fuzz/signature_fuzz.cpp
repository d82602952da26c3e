// Fuzzes the verifier with whole files: no input may crash it or pass as genuine.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "zip/archive_signature.h"

namespace {

// RFC 6979's P-256 test key: a real point whose private key no archive here was signed with.
constexpr const char* kPublicKey =
    "0460FED4BA255A9D31C961EB74C6356D68C049B8923B61FA6CE669622E60F29FB6"
    "7903FE1008B8BC99A41AE9E95628BC64F2F1B20C2D7E9F5177A3C294D4462299";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zip::crypto::P256Signature signature;
  zip::CheckSignedTail(data, size, signature);

  // The whole verifier reads a file: give it one in memory.
  int fd = memfd_create("archive", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  zip::fs::ArchiveFile file;
  if (file.Open("/proc/self/fd/" + std::to_string(fd)) == zip::fs::ArchiveFile::OpenStatus::kOpened &&
      zip::VerifyArchiveSignature(file, kPublicKey) == zip::SignatureVerdict::kGenuine)
    std::abort();
  close(fd);
  return 0;
}
