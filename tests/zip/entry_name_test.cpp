// The name checks, on both the byte names of the native build and the UTF-16 names of Windows.
#include "zip/entry_name.h"

#include <gtest/gtest.h>

namespace zip {
namespace {

// Runs names through SplitEntryName and compares the verdict, and where it matters the components,
// with what is expected. Most names sit in one table of narrow literals, which CheckTable walks
// once as char and once as wchar_t, with Widen making the string of the wanted type. The tests
// after it cover what the table can't hold: the exact components, names beyond ASCII, whose units
// differ between the two encodings, and names built to the length limits.
struct NameCase {
  const char* name;
  // Passed on as the entry's kind, and it can change the verdict: "dir/" is fine for a folder, but
  // for a file it ends in an empty component.
  bool folder;
  NameVerdict expected;
};

// Where a name breaks several rules, the row also fixes which verdict wins: "\\?\C:\a.txt" is
// absolute although it holds a colon and a question mark, and "..." has a trailing dot rather than
// being a parent. A device name counts in any component and with any extension, even with a space
// before the dot ("CON .txt"), but only as a whole: "COM1" is refused while "COM0", "COM10" and
// "console.txt" pass. Keep the names ASCII, since both runs share them through Widen.
const NameCase kCases[] = {
    {"a.txt", false, NameVerdict::kOk},
    {"dir/sub/a.txt", false, NameVerdict::kOk},
    {"dir\\sub\\a.txt", false, NameVerdict::kOk},
    {"dir/", true, NameVerdict::kOk},
    {"dir\\", true, NameVerdict::kOk},
    {".hidden", false, NameVerdict::kOk},
    {"a..b.txt", false, NameVerdict::kOk},
    {"..a", false, NameVerdict::kOk},
    {"console.txt", false, NameVerdict::kOk},
    {"COM0", false, NameVerdict::kOk},
    {"COM10", false, NameVerdict::kOk},
    {"LPT", false, NameVerdict::kOk},
    {"CONX.txt", false, NameVerdict::kOk},
    {"~vantrel-0.new", false, NameVerdict::kOk},
    {"", false, NameVerdict::kEmpty},
    {"..", false, NameVerdict::kParent},
    {"../a.txt", false, NameVerdict::kParent},
    {"..\\a.txt", false, NameVerdict::kParent},
    {"dir/../../a.txt", false, NameVerdict::kParent},
    {"dir\\..\\..\\a.txt", false, NameVerdict::kParent},
    {"dir/..", false, NameVerdict::kParent},
    {"../", true, NameVerdict::kParent},
    {"dir/../", true, NameVerdict::kParent},
    {"/etc/passwd", false, NameVerdict::kAbsolute},
    {"\\Windows\\a.dll", false, NameVerdict::kAbsolute},
    {"\\\\server\\share\\a.txt", false, NameVerdict::kAbsolute},
    {"//server/share/a.txt", false, NameVerdict::kAbsolute},
    {"\\\\?\\C:\\a.txt", false, NameVerdict::kAbsolute},
    {"\\\\.\\PhysicalDrive0", false, NameVerdict::kAbsolute},
    {"C:\\Windows\\a.dll", false, NameVerdict::kDriveOrStream},
    {"C:/Windows/a.dll", false, NameVerdict::kDriveOrStream},
    {"C:a.txt", false, NameVerdict::kDriveOrStream},
    {"a.txt:stream", false, NameVerdict::kDriveOrStream},
    {"a.txt::$DATA", false, NameVerdict::kDriveOrStream},
    {"CON", false, NameVerdict::kReservedDevice},
    {"con", false, NameVerdict::kReservedDevice},
    {"PRN.txt", false, NameVerdict::kReservedDevice},
    {"aux.tar.gz", false, NameVerdict::kReservedDevice},
    {"dir/NUL", false, NameVerdict::kReservedDevice},
    {"NUL/a.txt", false, NameVerdict::kReservedDevice},
    {"COM1", false, NameVerdict::kReservedDevice},
    {"com9.log", false, NameVerdict::kReservedDevice},
    {"LPT1", false, NameVerdict::kReservedDevice},
    {"Lpt9.txt", false, NameVerdict::kReservedDevice},
    {"CON .txt", false, NameVerdict::kReservedDevice},
    {"CONIN$", false, NameVerdict::kReservedDevice},
    {"conout$.txt", false, NameVerdict::kReservedDevice},
    {"NUL/", true, NameVerdict::kReservedDevice},
    {".", false, NameVerdict::kDotComponent},
    {"./a.txt", false, NameVerdict::kDotComponent},
    {"...", false, NameVerdict::kTrailingDotOrSpace},
    {".. /a.txt", false, NameVerdict::kTrailingDotOrSpace},
    {"a.txt.", false, NameVerdict::kTrailingDotOrSpace},
    {"a.txt ", false, NameVerdict::kTrailingDotOrSpace},
    {"dir./a.txt", false, NameVerdict::kTrailingDotOrSpace},
    {"dir//a.txt", false, NameVerdict::kEmptyComponent},
    {"dir/", false, NameVerdict::kEmptyComponent},
    {"dir//", true, NameVerdict::kEmptyComponent},
    {"a<b", false, NameVerdict::kForbiddenCharacter},
    {"a>b", false, NameVerdict::kForbiddenCharacter},
    {"a\"b", false, NameVerdict::kForbiddenCharacter},
    {"a|b", false, NameVerdict::kForbiddenCharacter},
    {"a?b", false, NameVerdict::kForbiddenCharacter},
    {"a*b", false, NameVerdict::kForbiddenCharacter},
    {"a\tb", false, NameVerdict::kForbiddenCharacter},
    {"a\x01" "b", false, NameVerdict::kForbiddenCharacter},
};

// Turns each byte into one unit and decodes nothing, so the result is the same name in both types
// only for ASCII text. It stops at the first zero byte, so a name with one inside can't be tested
// this way.
template <typename Char>
std::basic_string<Char> Widen(const char* text) {
  std::basic_string<Char> out;
  // The step through unsigned char keeps a byte above 0x7F from being sign-extended where char is
  // signed: 0xC2 becomes 0x00C2, not a huge or negative unit.
  for (const char* p = text; *p != '\0'; ++p) out += static_cast<Char>(static_cast<unsigned char>(*p));
  return out;
}

template <typename Char>
void CheckTable() {
  for (const NameCase& c : kCases) {
    std::vector<std::basic_string<Char>> components;
    NameVerdict verdict = SplitEntryName(Widen<Char>(c.name), c.folder, components);
    EXPECT_EQ(verdict, c.expected) << "\"" << c.name << "\" (" << (c.folder ? "folder" : "file") << "): got "
                                   << ToString(verdict) << ", wanted " << ToString(c.expected);
    // Components come back exactly when the name passes; a refused name must not leave the part
    // that was split before the fault.
    EXPECT_EQ(components.empty(), verdict != NameVerdict::kOk) << c.name;
  }
}

TEST(EntryName, TableOnByteNames) { CheckTable<char>(); }
TEST(EntryName, TableOnWideNames) { CheckTable<wchar_t>(); }

TEST(EntryName, SplitsOnEitherSeparator) {
  std::vector<std::string> components;
  ASSERT_EQ(SplitEntryName(std::string("a/b\\c.txt"), false, components), NameVerdict::kOk);
  EXPECT_EQ(components, (std::vector<std::string>{"a", "b", "c.txt"}));
  // The vector still holds the three components of the first call, so this also checks that a call
  // replaces them rather than appending. The closing separator of a folder adds no component.
  ASSERT_EQ(SplitEntryName(std::string("a/b/"), true, components), NameVerdict::kOk);
  EXPECT_EQ(components, (std::vector<std::string>{"a", "b"}));
}

TEST(EntryName, SuperscriptDigitsMakeDeviceNamesToo) {
  std::vector<std::string> bytes;
  // C2 B9 and C2 B3 are superscript one and three in UTF-8. C2 B4, an acute accent, differs only
  // in its last byte and must pass, so the lead byte alone doesn't decide.
  EXPECT_EQ(SplitEntryName(std::string("COM\xC2\xB9.txt"), false, bytes), NameVerdict::kReservedDevice);
  EXPECT_EQ(SplitEntryName(std::string("lpt\xC2\xB3"), false, bytes), NameVerdict::kReservedDevice);
  EXPECT_EQ(SplitEntryName(std::string("COM\xC2\xB4"), false, bytes), NameVerdict::kOk);
  std::vector<std::wstring> wide;
  EXPECT_EQ(SplitEntryName(std::wstring(L"COM\u00B2"), false, wide), NameVerdict::kReservedDevice);
}

TEST(EntryName, LengthCap) {
  std::vector<std::string> components;
  // The whole name in bytes, each component in Windows' units.
  std::string longest;
  while (longest.size() + 201 <= kMaxEntryNameBytes) longest += std::string(200, 'a') + "/";
  // The loop adds 201 bytes a turn and stops when another turn would pass the cap, so at most 200
  // bytes are left to fill. No component comes near 255, and only the whole length is under test.
  longest += std::string(kMaxEntryNameBytes - longest.size(), 'b');
  ASSERT_EQ(longest.size(), kMaxEntryNameBytes);
  EXPECT_EQ(SplitEntryName(longest, false, components), NameVerdict::kOk);
  // One byte more makes the last component at most 201 long, so the refusal can come only from the
  // cap on the whole name.
  EXPECT_EQ(SplitEntryName(longest + "b", false, components), NameVerdict::kTooLong);
  EXPECT_EQ(SplitEntryName(std::string(255, 'a'), false, components), NameVerdict::kOk);
  // 255 units are the longest component allowed; here the second one has 256 while the whole name
  // is just 260 bytes.
  EXPECT_EQ(SplitEntryName("dir/" + std::string(256, 'a'), false, components), NameVerdict::kComponentTooLong);
}

TEST(EntryName, ChineseNamesPass) {
  std::vector<std::string> bytes;
  // The cast is needed where u8 literals are made of char8_t, as since C++20, which std::string
  // doesn't take.
  EXPECT_EQ(SplitEntryName(std::string(reinterpret_cast<const char*>(u8"中文目录/文件.txt")), false, bytes),
            NameVerdict::kOk);
  std::vector<std::wstring> wide;
  // The same kind of name in wide units, this time split at a backslash.
  EXPECT_EQ(SplitEntryName(std::wstring(L"\u4e2d\u6587\\\u6587\u4ef6.txt"), false, wide), NameVerdict::kOk);
}

}  // namespace
}  // namespace zip
