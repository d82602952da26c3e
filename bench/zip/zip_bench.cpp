// zip_bench unzip ARCHIVE TARGET      -- UnzipToDirectory; exit 0 when it returned 1
// zip_bench verify ARCHIVE PUBLIC-HEX -- the signature check alone; exit 0 when genuine
#include <cstdio>
#include <cstring>

#include "zip/archive_signature.h"
#include "zip/unzip.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: zip_bench unzip ARCHIVE TARGET | verify ARCHIVE PUBLIC-HEX\n", stderr);
    return 2;
  }
  if (std::strcmp(argv[1], "unzip") == 0) return zip::UnzipToDirectory({}, argv[2], argv[3]) == 1 ? 0 : 1;
  if (std::strcmp(argv[1], "verify") == 0) {
    zip::fs::PathString path;
    zip::fs::ArchiveFile file;
    if (!zip::fs::FromSystemPath(argv[2], path) || file.Open(path) != zip::fs::ArchiveFile::OpenStatus::kOpened)
      return 1;
    return zip::VerifyArchiveSignature(file, argv[3]) == zip::SignatureVerdict::kGenuine ? 0 : 1;
  }
  return 2;
}
