#include "archive_fixture.h"

#include "test_keys.h"

namespace ziptest {

std::vector<Entry> SampleEntries() {
  return {File("Vantrel.exe", std::string(5000, 'v')), Folder("plugins/"), File("plugins/a.dll", "plugin a")};
}

void SignedArchiveTest::SetUpTestSuite() {
  key_ = NewKey();
  otherKey_ = NewKey();
}

void SignedArchiveTest::TearDownTestSuite() {
  key_.reset();
  otherKey_.reset();
}

stdfs::path SignedArchiveTest::SignedArchive(const char* name, const sign::P256KeyPair& key) {
  stdfs::path path = dir_.path() / name;
  WriteSigned(path, BuildZip(SampleEntries()), key);
  return path;
}

}  // namespace ziptest
