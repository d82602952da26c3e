// What the archive tests share: a fresh directory for each test, for the archive and the program
// directory, and two key pairs made once per suite for the signed archives.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "sec1_key.h"
#include "test_tree.h"
#include "zip_builder.h"

namespace ziptest {

// A small program tree: the editor, a folder and a file in it.
std::vector<Entry> SampleEntries();

class ArchiveTest : public ::testing::Test {
 protected:
  stdfs::path archive() const { return dir_.path() / "update.zip"; }
  stdfs::path target() const { return dir_.path() / "program"; }

  TempDir dir_;
};

class SignedArchiveTest : public ArchiveTest {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  // `name` in the test's directory: the sample entries, signed with `key`.
  stdfs::path SignedArchive(const char* name, const sign::P256KeyPair& key);

  static inline std::optional<sign::P256KeyPair> key_;
  static inline std::optional<sign::P256KeyPair> otherKey_;
};

}  // namespace ziptest
