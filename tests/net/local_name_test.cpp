// Local file names: numbered free names and safe names from a reply or a URL.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "net/local_name.h"

namespace {

// Checks the rules for local file names with no files on disk. FreeNumberedName asks a callback
// whether a name is taken, so a set or a lambda can play the directory. SafeFileName gives back a
// good name unchanged and an empty string for a refused one.
TEST(FreeNumberedName, NumbersAndLimits) {
  struct Case {
    const char* path;
    std::set<std::string> taken;
    const char* expected;  // "" : none
  };
  // A number such as (3) at the end of the stem is counted up, and (99) has no successor; (123)
  // and (x) count as part of the name and get a (1) after them. The extension starts at the first
  // dot of the last path component, hence a(1).b.c, while the dot in d.x is passed over.
  const Case cases[] = {
      {"d/vantrelclip.zip", {}, "d/vantrelclip(1).zip"},
      {"d/vantrelclip.zip", {"d/vantrelclip(1).zip", "d/vantrelclip(2).zip"}, "d/vantrelclip(3).zip"},
      {"d/vantrelclip(3).zip", {}, "d/vantrelclip(4).zip"},
      {"d/vantrelclip(99).zip", {}, ""},
      {"d/vantrelclip(123).zip", {}, "d/vantrelclip(123)(1).zip"},
      {"d/v(x).zip", {}, "d/v(x)(1).zip"},
      {"d/a.b.c", {}, "d/a(1).b.c"},
      {"d/noext", {}, "d/noext(1)"},
      {"d.x/noext", {}, "d.x/noext(1)"},
      {"c:\\dir.v\\file", {}, "c:\\dir.v\\file(1)"},
  };
  for (const Case& c : cases) {
    const auto taken = [&](const std::string& p) { return c.taken.count(p) > 0; };
    EXPECT_EQ(net::FreeNumberedName(c.path, 260, taken), c.expected) << c.path;
  }
  // Every number taken, or a name that would not fit its field.
  EXPECT_EQ(net::FreeNumberedName("d/v.zip", 260, [](const std::string&) { return true; }), "");
  const std::string longest = "d/" + std::string(251, 'n') + ".zip";  // 257 + "(1)": no room for the NUL
  EXPECT_EQ(net::FreeNumberedName(longest, 260, [](const std::string&) { return false; }), "");
  const std::string fits = "d/" + std::string(249, 'n') + ".zip";  // 255 + "(1)" = 258
  EXPECT_EQ(net::FreeNumberedName(fits, 260, [](const std::string&) { return false; }).size(), 258u);
}

TEST(SafeFileName, OnlyPlainNamesStayInTheirDirectory) {
  const std::string longName(256, 'n');
  for (const char* good : {"vantrelclip.zip", "my file (2).zip", "\xD6\xD0\xCE\xC4.zip", ".hidden"}) {
    EXPECT_EQ(net::SafeFileName(good), good) << good;
  }
  // Windows drops a trailing dot or space and reserves device names such as CON and COM1 in any
  // case, so those names would not reach the file they spell. The last entry is refused for its
  // 256 characters.
  for (const char* bad : {"", ".", "..", "../x.zip", "..\\x.zip", "a/b", "a\\b", "c:x.zip", "C:\\x", "a\tb", "a*b",
                          "a?b", "x.zip.", "x.zip ", "con|x", "a\"b", "CON.zip", "nul", "com1.zip", "LPT9.zip.txt",
                          "conin$.zip", longName.c_str()}) {
    EXPECT_EQ(net::SafeFileName(bad), "") << bad;
  }
  EXPECT_TRUE(net::NamesDirectory("d\\"));
  EXPECT_TRUE(net::NamesDirectory("d/"));
  EXPECT_FALSE(net::NamesDirectory("d\\f"));
  EXPECT_FALSE(net::NamesDirectory(""));
}

}  // namespace
