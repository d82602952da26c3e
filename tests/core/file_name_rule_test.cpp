// The one rule for a Windows file name, on UTF-8 bytes, on code-page bytes with double-byte
// characters, and on UTF-16; and the case in which Windows compares names.
#include "core/file_name_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace core {
namespace {

using F = FileNameFault;

struct NameCase {
  const char* name;  // ASCII, or UTF-8 where it says so
  FileNameFault expected;
};

// Every class of name, good and bad.
const NameCase kCases[] = {
    // Plain names, also those that only look like the faults below.
    {"vantrelclip.zip", F::kNone},
    {"my file (2).zip", F::kNone},
    {".hidden", F::kNone},
    {"a..b", F::kNone},
    {"..a", F::kNone},
    {"a\x7F" "b", F::kNone},  // DEL is a name character on Windows
    {"console.txt", F::kNone},
    {"CONX.txt", F::kNone},
    {"COM0", F::kNone},
    {"COM10.zip", F::kNone},
    {"LPT", F::kNone},
    {"NULL", F::kNone},
    {"xCON", F::kNone},
    {"COM\xC2\xB4", F::kNone},  // acute accent, no superscript digit
    // The two dot names and the empty one.
    {"", F::kEmpty},
    {".", F::kDot},
    {"..", F::kDotDot},
    // Characters.
    {"a\\b", F::kSeparator},
    {"a/b", F::kSeparator},
    {"../x.zip", F::kSeparator},
    {"C:", F::kColon},
    {"c:x.zip", F::kColon},
    {"a.txt:stream", F::kColon},
    {"a<b", F::kForbiddenCharacter},
    {"a>b", F::kForbiddenCharacter},
    {"a\"b", F::kForbiddenCharacter},
    {"con|x", F::kForbiddenCharacter},
    {"a?b", F::kForbiddenCharacter},
    {"a*b", F::kForbiddenCharacter},
    {"a\tb", F::kForbiddenCharacter},
    {"a\x01" "b", F::kForbiddenCharacter},
    {"a\x1F" "b", F::kForbiddenCharacter},
    // Tails that Windows strips.
    {"x.zip.", F::kTrailingDotOrSpace},
    {"x.zip ", F::kTrailingDotOrSpace},
    {"...", F::kTrailingDotOrSpace},
    {".. ", F::kTrailingDotOrSpace},
    // Devices, in any case, with any extension, spaces before the dot.
    {"CON", F::kReservedDevice},
    {"CON.zip", F::kReservedDevice},
    {"con.tar.gz", F::kReservedDevice},
    {"CON .txt", F::kReservedDevice},
    {"PRN", F::kReservedDevice},
    {"Aux.h", F::kReservedDevice},
    {"nul.zip", F::kReservedDevice},
    {"COM1", F::kReservedDevice},
    {"com9.log", F::kReservedDevice},
    {"LPT1.zip", F::kReservedDevice},
    {"lpt9", F::kReservedDevice},
    {"CONIN$", F::kReservedDevice},
    {"conout$.txt", F::kReservedDevice},
    {"COM\xC2\xB9", F::kReservedDevice},       // COM¹ in UTF-8
    {"lpt\xC2\xB2.txt", F::kReservedDevice},   // LPT²
    {"COM\xB3", F::kReservedDevice},           // COM³ in a Latin code page
};

// Reads a byte name as UTF-8, into UTF-16, for the wide run of the table.
std::wstring FromUtf8(const std::string& text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0xC2 && i + 1 < text.size()) {
      out += static_cast<wchar_t>(static_cast<unsigned char>(text[++i]));
    } else {
      out += static_cast<wchar_t>(c);
    }
  }
  return out;
}

bool GbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

TEST(FileNameRule, EveryClassOfName) {
  for (const NameCase& c : kCases) {
    EXPECT_EQ(CheckFileName(std::string_view(c.name)), c.expected)
        << "\"" << c.name << "\" as UTF-8: " << Describe(CheckFileName(std::string_view(c.name)));
    const std::wstring wide = FromUtf8(c.name);
    EXPECT_EQ(CheckFileName(std::wstring_view(wide)), c.expected) << "\"" << c.name << "\" as UTF-16";
  }
}

TEST(FileNameRule, TheSecondByteOfADoubleByteCharacterIsPartOfIt) {
  // "乗.txt" and "纜.zip" in GBK: second bytes 5C ("\") and 7C ("|").
  EXPECT_EQ(CheckFileName("\x81\x5C.txt", GbkLeadByte), F::kNone);
  EXPECT_EQ(CheckFileName("\xC0\x7C.zip", GbkLeadByte), F::kNone);
  EXPECT_EQ(CheckFileName("\xD6\xD0\xCE\xC4.zip", GbkLeadByte), F::kNone);  // 中文.zip
  // Read as UTF-8 the same bytes hold a separator and a forbidden character.
  EXPECT_EQ(CheckFileName("\x81\x5C.txt"), F::kSeparator);
  EXPECT_EQ(CheckFileName("\xC0\x7C.zip"), F::kForbiddenCharacter);
  // A lead byte at the very end has no second byte to hide.
  EXPECT_EQ(CheckFileName("a\\\x81", GbkLeadByte), F::kSeparator);
  EXPECT_EQ(CheckFileName("CON.\xD6\xD0", GbkLeadByte), F::kReservedDevice);
}

TEST(FileNameRule, LengthIsCountedInUtf16Units) {
  EXPECT_EQ(CheckFileName(std::string(kMaxFileNameUnits, 'a')), F::kNone);
  EXPECT_EQ(CheckFileName(std::string(kMaxFileNameUnits + 1, 'a')), F::kTooLong);
  EXPECT_EQ(CheckFileName(std::wstring(kMaxFileNameUnits, L'a')), F::kNone);
  EXPECT_EQ(CheckFileName(std::wstring(kMaxFileNameUnits + 1, L'a')), F::kTooLong);
  std::string chinese;  // 255 characters of three UTF-8 bytes each
  for (std::size_t i = 0; i < kMaxFileNameUnits; ++i) chinese += "\xE4\xB8\xAD";
  EXPECT_EQ(CheckFileName(chinese), F::kNone);
  EXPECT_EQ(CheckFileName(chinese + "a"), F::kTooLong);
  std::string gbk;  // 255 double-byte characters
  for (std::size_t i = 0; i < kMaxFileNameUnits; ++i) gbk += "\xD6\xD0";
  EXPECT_EQ(CheckFileName(gbk, GbkLeadByte), F::kNone);
  EXPECT_EQ(CheckFileName(gbk + "a", GbkLeadByte), F::kTooLong);
  std::string emoji;  // four UTF-8 bytes, two UTF-16 units each
  for (std::size_t i = 0; i < kMaxFileNameUnits / 2; ++i) emoji += "\xF0\x9F\x98\x80";
  EXPECT_EQ(CheckFileName(emoji + "a"), F::kNone);
  EXPECT_EQ(CheckFileName(emoji + "ab"), F::kTooLong);
}

TEST(FileNameRule, WindowsCaseFolding) {
  struct Pair {
    const char* a;  // UTF-8
    const char* b;
    bool same;
  };
  const Pair pairs[] = {
      {"ReadMe.TXT", "readme.txt", true},
      {"\xC3\x84rger.txt", "\xC3\xA4RGER.TXT", true},        // Ärger / äRGER
      {"\xC3\xBF", "\xC5\xB8", true},                         // ÿ / Ÿ
      {"\xC4\x80" "b", "\xC4\x81" "B", true},                 // Ā / ā
      {"\xC5\x81", "\xC5\x82", true},                         // Ł / ł
      {"\xCE\xA3\xCE\xB1", "\xCF\x83\xCE\x91", true},         // Σα / σΑ
      {"\xCF\x82", "\xCE\xA3", true},                         // final ς / Σ
      {"\xD0\x96\xD0\x81", "\xD0\xB6\xD1\x91", true},         // ЖЁ / жё
      {"\xEF\xBC\xA1", "\xEF\xBD\x81", true},                 // full-width Ａ / ａ
      {"\xC3\x97", "\xC3\xB7", false},                        // × and ÷ are no letters
      {"a.txt", "b.txt", false},
      {"\xE4\xB8\xAD", "\xE4\xB8\xAE", false},                // 中 / 丮
      {"\xD6\xD0", "\xD6\xF0", false},                        // not UTF-8: bytes compared as they are
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(FoldCaseLikeWindows(std::string_view(p.a)) == FoldCaseLikeWindows(std::string_view(p.b)), p.same)
        << p.a << " / " << p.b;
  }
  EXPECT_EQ(FoldCaseLikeWindows(std::wstring_view(L"\u00e4b\u0444\uff41")), L"\u00c4B\u0424\uff21");
  // Overlong forms are no UTF-8: kept byte for byte, never folded into a letter's own form.
  EXPECT_EQ(FoldCaseLikeWindows(std::string_view("\xE0\x80\x80 x")), "\xE0\x80\x80 X");
  EXPECT_EQ(FoldCaseLikeWindows(std::string_view("\xE0\x91\x91")), "\xE0\x91\x91") << "an overlong \u0451";
}

}  // namespace
}  // namespace core
