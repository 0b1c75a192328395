/*
 * Checks the reading of registry keys from a text file in the form regedit exports. A test writes
 * the store, opens a key by root and path, then queries values by name; RegistryKey::Open reads
 * the file at that moment, so the store must be written first. The early tests fix the grammar,
 * the header, the encodings and what a bad line costs, and the path tests settle where the store
 * is looked for. The damage tests cut or change one sample file and compare its keys with their
 * intact reading.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

using namespace std::string_literals;

constexpr const char* kInstall = "Software\\Tolvex Technology\\Tolvex Dizu\\Install";
constexpr const char* kOther = "Software\\Other Maker";
constexpr const char* kServer = "CLSID\\{1B2C3D4E-0000-4000-8000-00AA00BB00CC}\\InprocServer32";

// The order of the keys and the text of their header lines matter: SampleKeys lists them in the
// same order, and the damage tests use the header positions as bounds.
const std::string kSample =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Tolvex Technology\\Tolvex Dizu\\Install]\r\n"
    "\"UserPath\"=\"C:\\\\Users\\\\ann\\\\Tolvex Data\\\\\"\r\n"
    "\"Quote\"=\"say \\\"hi\\\"\"\r\n"
    "\"Count\"=dword:0000002a\r\n"
    "@=\"default text\"\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Other Maker]\r\n"
    "\"Name\"=\"other\"\r\n"
    "\"Big\"=dword:FFFFFFFF\r\n"
    "\r\n"
    "[HKEY_CLASSES_ROOT\\CLSID\\{1B2C3D4E-0000-4000-8000-00AA00BB00CC}\\InprocServer32]\r\n"
    "@=\"/opt/tolvex/lib/libtolvex3d.so\"\r\n"
    "\"ThreadingModel\"=\"Apartment\"\r\n";

// Each test has its own store file, named by TOLVEX3D_REGISTRY.
class RegistryTest : public ::testing::Test {
 protected:
  RegistryTest() : store_("TOLVEX3D_REGISTRY", folder_.PathOf("registry.reg").c_str()) {}

  void WriteStore(const std::string& text) { folder_.Write("registry.reg", text); }

  // Declared before store_, since the constructor takes the store's path from folder_; in reverse,
  // the environment is restored before the folder goes.
  TempFolder folder_;
  ScopedEnv store_;
};

TEST_F(RegistryTest, ReadsStringAndDwordValuesWithTheirEscapes) {
  WriteStore(kSample);
  const auto install = RegistryKey::Open(RootKey::CurrentUser, kInstall);
  ASSERT_TRUE(install);
  EXPECT_EQ(install->QueryString("UserPath"), "C:\\Users\\ann\\Tolvex Data\\");
  EXPECT_EQ(install->QueryString("Quote"), "say \"hi\"");
  // The data is hexadecimal: 0000002a is 2 * 16 + 10 = 42.
  EXPECT_EQ(install->Query("Count"), RegistryValue{std::uint32_t{42}});
  // An empty name asks for the key's default value, the @ line of the file.
  EXPECT_EQ(install->QueryString(""), "default text");
  EXPECT_EQ(install->Query("Missing"), std::nullopt);
  // A number is no text.
  EXPECT_EQ(install->QueryString("Count"), std::nullopt);

  const auto other = RegistryKey::Open(RootKey::CurrentUser, kOther);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->QueryString("Name"), "other");
  EXPECT_EQ(other->Query("Big"), RegistryValue{std::uint32_t{0xFFFFFFFFu}});
  EXPECT_EQ(other->Query(""), std::nullopt);

  const auto server = RegistryKey::Open(RootKey::ClassesRoot, kServer);
  ASSERT_TRUE(server);
  EXPECT_EQ(server->QueryString(""), "/opt/tolvex/lib/libtolvex3d.so");
  EXPECT_EQ(server->QueryString("ThreadingModel"), "Apartment");
}

TEST_F(RegistryTest, KeysAndNamesCompareWithoutCase) {
  WriteStore(kSample);
  // Besides the case, the backslash at the end is ignored.
  const auto install = RegistryKey::Open(RootKey::CurrentUser, "SOFTWARE\\tolvex technology\\TOLVEX DIZU\\install\\");
  ASSERT_TRUE(install);
  EXPECT_EQ(install->QueryString("userpath"), "C:\\Users\\ann\\Tolvex Data\\");
  EXPECT_EQ(install->Query("COUNT"), RegistryValue{std::uint32_t{42}});
}

struct OpenCase {
  const char* name;
  RootKey root;
  std::string subKey;
  bool opens;
};

// A header line makes its parents exist too: the line for the Install key lets Software\Tolvex
// Technology open. Matching goes by whole path parts, so Software\Tolvex, the mere start of a
// part, opens nothing.
TEST_F(RegistryTest, AKeyExistsWhenTheFileNamesItOrAKeyBelowIt) {
  WriteStore(kSample);
  const OpenCase cases[] = {
      {"the key itself", RootKey::CurrentUser, kInstall, true},
      {"a parent named only through its child", RootKey::CurrentUser, "Software\\Tolvex Technology", true},
      {"the root's top", RootKey::CurrentUser, "Software", true},
      {"a missing child", RootKey::CurrentUser, std::string(kInstall) + "\\Deeper", false},
      {"a name that only starts like a key", RootKey::CurrentUser, "Software\\Tolvex", false},
      {"the right path under another root", RootKey::ClassesRoot, kInstall, false},
      {"a root with nothing in it", RootKey::LocalMachine, "Software", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto key = RegistryKey::Open(c.root, c.subKey);
    EXPECT_EQ(key.has_value(), c.opens);
  }
  // A parent holds none of its child's values.
  const auto parent = RegistryKey::Open(RootKey::CurrentUser, "Software\\Tolvex Technology");
  ASSERT_TRUE(parent);
  EXPECT_EQ(parent->Query("UserPath"), std::nullopt);
}

struct HeaderCase {
  const char* name;
  std::string head;  // what comes before the key
  bool opens;
};

// What may come before the header is narrow: a UTF-8 mark, blank lines and blanks are skipped, but
// a comment is not. The header text itself is compared with case, unlike key names. Without a good
// header the key does not open.
TEST_F(RegistryTest, TheFileMustStartWithARegistryEditorHeader) {
  const HeaderCase cases[] = {
      {"version 5 header", "Windows Registry Editor Version 5.00\n\n", true},
      {"REGEDIT4 header", "REGEDIT4\n", true},
      {"blank lines and blanks before the header", "\n  \r\n  Windows Registry Editor Version 5.00  \n", true},
      {"UTF-8 byte-order mark before the header", "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n", true},
      {"no header", "", false},
      {"another version", "Windows Registry Editor Version 6.00\n", false},
      {"a comment before the header", "; made by hand\nWindows Registry Editor Version 5.00\n", false},
      {"header in another case", "windows registry editor version 5.00\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteStore(c.head + "[HKEY_CURRENT_USER\\Software\\A]\n\"V\"=\"x\"\n");
    const auto key = RegistryKey::Open(RootKey::CurrentUser, "Software\\A");
    ASSERT_EQ(key.has_value(), c.opens);
    if (key) {
      EXPECT_EQ(key->QueryString("V"), "x");
    }
  }
}

// UTF-16LE with its byte-order mark, as regedit exports by default.
std::string Utf16Le(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    // Low byte first: 0x20AC, the euro sign, becomes AC 20.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

TEST_F(RegistryTest, AUtf16FileFromRegeditReadsAsTheSameTextInUtf8) {
  WriteStore(Utf16Le(u"Windows Registry Editor Version 5.00\r\n\r\n"
                     u"[HKEY_CURRENT_USER\\Software\\Tolvex Technology\\Tolvex Dizu\\Install]\r\n"
                     u"\"UserPath\"=\"/home/ann/Caf\u00e9 \u20ac \U0001F5FA/\"\r\n"
                     u"\"Count\"=dword:0000002a\r\n"));
  const auto install = RegistryKey::Open(RootKey::CurrentUser, kInstall);
  ASSERT_TRUE(install);
  // The last character, U+1F5FA, is two units in UTF-16 and four bytes here, so the reader must
  // join the pair before it encodes; the two units on their own would give other bytes.
  EXPECT_EQ(install->QueryString("UserPath"), "/home/ann/Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x97\xBA/");
  EXPECT_EQ(install->Query("Count"), RegistryValue{std::uint32_t{42}});

  // Broken units spoil only their own characters.
  std::u16string text = u"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software\\A]\n\"V\"=\"a?b\"\n;";
  text[text.find(u'?')] = 0xD800;  // a surrogate without its partner
  WriteStore(Utf16Le(text) + "\x41");  // and an odd last byte, in a comment
  const auto broken = RegistryKey::Open(RootKey::CurrentUser, "Software\\A");
  ASSERT_TRUE(broken);
  // A lone surrogate reads as U+FFFD, EF BF BD in UTF-8, and the letters around it stay. The
  // literal is split because the b would otherwise be taken as another hex digit of \xBD.
  EXPECT_EQ(broken->QueryString("V"), "a\xEF\xBF\xBD" "b");

  // Without the mark, the same bytes are no registry file.
  WriteStore(Utf16Le(u"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software\\A]\n").substr(2));
  EXPECT_FALSE(RegistryKey::Open(RootKey::CurrentUser, "Software\\A"));
}

struct LineCase {
  const char* name;
  std::string line;
  std::optional<RegistryValue> value;  // of "V"
  bool spoils;
};

// A malformed line empties the whole key, including values that stand before it, while the key
// still opens; a comment or blank line changes nothing. The tested line stands between First and
// Last so that a loss on either side shows, and key B after them shows that the damage ends at the
// next header.
TEST_F(RegistryTest, ValueLines) {
  const LineCase cases[] = {
      {"string", "\"V\"=\"x\"", "x"s, false},
      {"blanks around '=' and the line", "  \"V\" \t=  \"x y\"  ", "x y"s, false},
      {"escaped backslash", "\"V\"=\"a\\\\b\"", "a\\b"s, false},
      {"escaped quote", "\"V\"=\"a\\\"b\"", "a\"b"s, false},
      {"escaped backslash at the end", "\"V\"=\"dir\\\\\"", "dir\\"s, false},
      {"empty string", "\"V\"=\"\"", ""s, false},
      {"'=' and '[' inside the text", "\"V\"=\"a=[b]\"", "a=[b]"s, false},
      {"Windows-1252 bytes kept", "\"V\"=\"12\xBA\"", "12\xBA"s, false},
      {"dword", "\"V\"=dword:0000002a", std::uint32_t{42}, false},
      {"dword in capitals with few digits", "\"V\"=DWORD:2A", std::uint32_t{42}, false},
      {"largest dword", "\"V\"=dword:ffffffff", std::uint32_t{0xFFFFFFFFu}, false},
      {"a later line of the name replaces", "\"V\"=\"old\"\n\"v\"=\"new\"", "new"s, false},
      {"comment", ";\"V\"=\"x\"", std::nullopt, false},
      {"blank line", "   ", std::nullopt, false},
      {"unterminated quote", "\"V\"=\"x", std::nullopt, true},
      {"unterminated name", "\"V=\"x\"", std::nullopt, true},
      {"unknown escape", "\"V\"=\"a\\nb\"", std::nullopt, true},
      {"backslash at the end of the line", "\"V\"=\"a\\", std::nullopt, true},
      {"text after the closing quote", "\"V\"=\"x\" more", std::nullopt, true},
      {"no '='", "\"V\" \"x\"", std::nullopt, true},
      {"no data", "\"V\"=", std::nullopt, true},
      {"unquoted name", "V=\"x\"", std::nullopt, true},
      {"unquoted text", "\"V\"=x", std::nullopt, true},
      {"hex value", "\"V\"=hex:01,02", std::nullopt, true},
      {"dword without digits", "\"V\"=dword:", std::nullopt, true},
      {"dword of nine digits", "\"V\"=dword:000000001", std::nullopt, true},
      {"dword with a non-hex digit", "\"V\"=dword:12g4", std::nullopt, true},
      {"dword with a blank after the colon", "\"V\"=dword: 2a", std::nullopt, true},
      {"stray bytes", "\x01\xFF\x7F", std::nullopt, true},
      {"a NUL byte", "\"V\"=\"x\"\0"s, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteStore("Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\A]\n\"First\"=\"1\"\n" +
               c.line +
               "\n\"Last\"=\"2\"\n\n"
               "[HKEY_CURRENT_USER\\Software\\B]\n\"V\"=\"b\"\n");
    const auto a = RegistryKey::Open(RootKey::CurrentUser, "Software\\A");
    ASSERT_TRUE(a) << "a spoiled key still opens";
    // In the case with two lines, V and v are one name and the later data wins.
    EXPECT_EQ(a->Query("V"), c.value);
    const std::optional<RegistryValue> one = c.spoils ? std::nullopt : std::optional<RegistryValue>("1"s);
    const std::optional<RegistryValue> two = c.spoils ? std::nullopt : std::optional<RegistryValue>("2"s);
    EXPECT_EQ(a->Query("First"), one);
    EXPECT_EQ(a->Query("Last"), two);
    // The next key is not touched by what spoils this one.
    const auto b = RegistryKey::Open(RootKey::CurrentUser, "Software\\B");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->QueryString("V"), "b");
  }
}

// The second header for A differs in case and ends in a backslash, yet names the same key, so its
// values join those of the first and a repeated name takes the later data.
TEST_F(RegistryTest, AKeyNamedTwiceGathersBothPartsAndIsSpoiledByEither) {
  WriteStore(
      "Windows Registry Editor Version 5.00\n"
      "[HKEY_CURRENT_USER\\Software\\A]\n\"One\"=\"1\"\n\"Both\"=\"first\"\n"
      "[HKEY_CURRENT_USER\\Software\\B]\n\"V\"=\"b\"\n"
      "[HKEY_CURRENT_USER\\software\\a\\]\n\"Two\"=\"2\"\n\"Both\"=\"second\"\n");
  auto a = RegistryKey::Open(RootKey::CurrentUser, "Software\\A");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->QueryString("One"), "1");
  EXPECT_EQ(a->QueryString("Two"), "2");
  EXPECT_EQ(a->QueryString("Both"), "second");

  // The data of Two is unquoted text, a malformed line. It stands in the second part but takes One
  // from the first part with it.
  WriteStore(
      "Windows Registry Editor Version 5.00\n"
      "[HKEY_CURRENT_USER\\Software\\A]\n\"One\"=\"1\"\n"
      "[HKEY_CURRENT_USER\\Software\\A]\n\"Two\"=bad\n");
  a = RegistryKey::Open(RootKey::CurrentUser, "Software\\A");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Query("One"), std::nullopt);
}

// A broken header ends the key before it without starting another, so lines are dropped until the
// next good header. If B stayed open, its V would read a and its W would exist.
TEST_F(RegistryTest, ABracketLineWithoutItsCloseStartsNoKey) {
  WriteStore(
      "Windows Registry Editor Version 5.00\n"
      "[HKEY_CURRENT_USER\\Software\\B]\n\"V\"=\"b\"\n"
      "[HKEY_CURRENT_USER\\Software\\A\n\"V\"=\"a\"\n\"W\"=\"a\"\n"
      "[HKEY_CURRENT_USER\\Software\\C]\n\"V\"=\"c\"\n");
  EXPECT_FALSE(RegistryKey::Open(RootKey::CurrentUser, "Software\\A"));
  // The stray lines went to no key, not to the one before.
  const auto b = RegistryKey::Open(RootKey::CurrentUser, "Software\\B");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->QueryString("V"), "b");
  EXPECT_EQ(b->Query("W"), std::nullopt);
  const auto c = RegistryKey::Open(RootKey::CurrentUser, "Software\\C");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->QueryString("V"), "c");
}

TEST_F(RegistryTest, ValuesBeforeTheFirstKeyBelongToNone) {
  // V stands before the first key line, so it has no key to go to; it neither joins A nor spoils
  // it.
  WriteStore("Windows Registry Editor Version 5.00\n\"V\"=\"x\"\n[HKEY_CURRENT_USER\\Software\\A]\n\"W\"=\"a\"\n");
  const auto a = RegistryKey::Open(RootKey::CurrentUser, "Software\\A");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Query("V"), std::nullopt);
  EXPECT_EQ(a->QueryString("W"), "a");
}

TEST_F(RegistryTest, TheFileIsReadAfreshWhenAKeyIsOpened) {
  WriteStore("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\A]\n\"V\"=\"old\"\n");
  const auto before = RegistryKey::Open(RootKey::CurrentUser, "Software\\A");
  ASSERT_TRUE(before);
  WriteStore("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\A]\n\"V\"=\"new\"\n");
  const auto after = RegistryKey::Open(RootKey::CurrentUser, "Software\\A");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->QueryString("V"), "new");
  // An opened key keeps what it saw.
  EXPECT_EQ(before->QueryString("V"), "old");

  WriteStore("REGEDIT4\n");
  EXPECT_FALSE(RegistryKey::Open(RootKey::CurrentUser, "Software\\A"));
}

TEST_F(RegistryTest, AMissingOrUnreadableStoreHasNoKeys) {
  EXPECT_FALSE(RegistryKey::Open(RootKey::CurrentUser, "Software"));
  // Now the path names a folder, which cannot be read as a file. This ScopedEnv hides the
  // fixture's value until the test ends.
  ScopedEnv folderAsStore("TOLVEX3D_REGISTRY", folder_.path().c_str());
  EXPECT_FALSE(RegistryKey::Open(RootKey::CurrentUser, "Software"));
}

// A null pointer leaves the variable unset, an empty string sets it to nothing; for the first two
// variables the cases show that both fall through to the next choice.
struct PathCase {
  const char* name;
  const char* registry;
  const char* configHome;
  const char* home;
  std::string expected;
};

// The order is TOLVEX3D_REGISTRY, then XDG_CONFIG_HOME, then .config under HOME. The first may be
// relative; the second is used only when absolute, so cfg is passed over for /home/ann/.config.
// With none of them the path is empty.
TEST(RegistryStorePath, ComesFromTheEnvironment) {
  const PathCase cases[] = {
      {"explicit file", "/data/reg.reg", "/cfg", "/home/ann", "/data/reg.reg"},
      {"explicit file, even relative", "reg.reg", "/cfg", "/home/ann", "reg.reg"},
      {"empty explicit file is unset", "", "/cfg", "/home/ann", "/cfg/tolvex3d/registry.reg"},
      {"XDG config home", nullptr, "/cfg", "/home/ann", "/cfg/tolvex3d/registry.reg"},
      {"relative XDG config home is ignored", nullptr, "cfg", "/home/ann",
       "/home/ann/.config/tolvex3d/registry.reg"},
      {"empty XDG config home is ignored", nullptr, "", "/home/ann", "/home/ann/.config/tolvex3d/registry.reg"},
      {"home's config folder", nullptr, nullptr, "/home/ann", "/home/ann/.config/tolvex3d/registry.reg"},
      {"nothing set", nullptr, nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All three are set or unset for each case, so nothing from the surrounding environment gets
    // in.
    ScopedEnv registry("TOLVEX3D_REGISTRY", c.registry);
    ScopedEnv configHome("XDG_CONFIG_HOME", c.configHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(RegistryStorePath(), c.expected);
  }
}

TEST(RegistryStorePath, TheXdgStoreIsTheOneRead) {
  TempFolder folder;
  folder.Write("tolvex3d/registry.reg", "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\A]\n\"V\"=\"xdg\"\n");
  // This test lacks the fixture, and a TOLVEX3D_REGISTRY from outside would win over the folder
  // set next.
  ScopedEnv registry("TOLVEX3D_REGISTRY", nullptr);
  ScopedEnv configHome("XDG_CONFIG_HOME", folder.path().c_str());
  const auto key = RegistryKey::Open(RootKey::CurrentUser, "Software\\A");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->QueryString("V"), "xdg");
}

// What a key of the sample reads as: its values by name, for comparison.
struct KeyRead {
  bool opens = false;
  // In the order of SampleKey::names, with nullopt for a value that is missing; empty when the key
  // did not open.
  std::vector<std::optional<RegistryValue>> values;
  friend bool operator==(const KeyRead&, const KeyRead&) = default;
  friend void PrintTo(const KeyRead& read, std::ostream* out) {
    *out << (read.opens ? "opens with " : "missing") << (read.opens ? std::to_string(read.values.size()) : "");
  }
};

struct SampleKey {
  RootKey root;
  const char* subKey;
  std::vector<std::string> names;
  std::string header;  // its line in the sample, to find where it starts
};

// Listed in file order, which RegistryDamageTest needs: the header of entry i + 1 is where the
// part of entry i ends.
const std::vector<SampleKey>& SampleKeys() {
  static const std::vector<SampleKey> keys = {
      {RootKey::CurrentUser, kInstall, {"UserPath", "Quote", "Count", ""}, "[HKEY_CURRENT_USER\\Software\\Tolvex Tech"},
      {RootKey::CurrentUser, kOther, {"Name", "Big"}, "[HKEY_CURRENT_USER\\Software\\Other"},
      {RootKey::ClassesRoot, kServer, {"", "ThreadingModel"}, "[HKEY_CLASSES_ROOT"},
  };
  return keys;
}

KeyRead ReadKey(const SampleKey& k) {
  KeyRead read;
  const auto key = RegistryKey::Open(k.root, k.subKey);
  read.opens = key.has_value();
  if (key)
    for (const auto& name : k.names) read.values.push_back(key->Query(name));
  return read;
}

// Takes the readings of the undamaged sample before a test overwrites it, as the measure for what
// comes after.
class RegistryDamageTest : public RegistryTest {
 protected:
  void SetUp() override {
    WriteStore(kSample);
    for (const auto& k : SampleKeys()) {
      intact_.push_back(ReadKey(k));
      ASSERT_TRUE(intact_.back().opens);
      headers_.push_back(kSample.find(k.header));
    }
    // Beyond any length or byte index the tests use, so the last key's part runs to the end of the
    // file.
    headers_.push_back(kSample.size() + 1);
  }

  std::vector<KeyRead> intact_;
  std::vector<std::size_t> headers_;  // where each key's header starts, then one past the end
};

// For a cut at a given length, a key falls in one of three cases: its header has not begun, so it
// must not open; the next header's place is reached, so it reads as intact; or the cut is inside
// its part, where values may be gone but not wrong, save for a shortened dword.
TEST_F(RegistryDamageTest, EveryTruncationReadsAsAPrefixOfTheFile) {
  for (std::size_t length = 0; length < kSample.size(); ++length) {
    SCOPED_TRACE(length);
    WriteStore(kSample.substr(0, length));
    for (std::size_t i = 0; i < SampleKeys().size(); ++i) {
      const KeyRead read = ReadKey(SampleKeys()[i]);
      if (length < headers_[i]) {
        EXPECT_FALSE(read.opens) << "key " << i;
      } else if (length >= headers_[i + 1]) {
        EXPECT_EQ(read, intact_[i]) << "key " << i;
      } else if (read.opens) {
        ASSERT_EQ(read.values.size(), intact_[i].values.size());
        for (std::size_t v = 0; v < read.values.size(); ++v) {
          const auto& got = read.values[v];
          const auto& full = intact_[i].values[v];
          if (!got || got == full) continue;
          // Only a dword cut inside its digits reads differently: as its
          // leading digits.
          const auto* number = std::get_if<std::uint32_t>(&*got);
          ASSERT_TRUE(number) << "key " << i << " value " << v;
          const auto fullNumber = std::get<std::uint32_t>(*full);
          bool isPrefix = false;
          // A shift of 4 bits drops one digit: dword:0000002a cut to 0000002 reads as 2, which is
          // 0x2a >> 4. The shifts 4 to 28 stand for seven digits down to one; with none left the
          // line is malformed and gives no value.
          for (int shift = 4; shift < 32; shift += 4) isPrefix = isPrefix || *number == fullNumber >> shift;
          EXPECT_TRUE(isPrefix) << "key " << i << " value " << v;
        }
      }
    }
  }
}

TEST_F(RegistryDamageTest, ADamagedByteSpoilsAtMostTheKeyItFallsIn) {
  const char replacements[] = {'\0', '\n', '\r', '"', '\\', '[', ']', '=', '@', ' ', 'x', '\x1A', '\xFF'};
  // The first line is left out because damage to the file header can close the whole store, not
  // just one key.
  const std::size_t headerEnd = kSample.find('\n');
  for (std::size_t at = headerEnd + 1; at < kSample.size(); ++at) {
    for (const char r : replacements) {
      if (kSample[at] == r) continue;
      std::string damaged = kSample;
      damaged[at] = r;
      WriteStore(damaged);
      for (std::size_t i = 0; i < SampleKeys().size(); ++i) {
        // A key's part runs from the line end before its header to the next
        // header's '[': damage to that line end or bracket turns the next
        // header into a bad line of this key.
        if (at + 1 >= headers_[i] && at <= headers_[i + 1]) continue;
        // Keys other than the one hit must read exactly as before: a changed quote or bracket must
        // not carry over into the next key or reach back to the previous one.
        EXPECT_EQ(ReadKey(SampleKeys()[i]), intact_[i])
            << "byte " << at << " set to " << static_cast<int>(r) << ", key " << i;
      }
    }
  }
}

// Passes when reading comes back at all; the values are not checked, since noise may hold a good
// line.
TEST_F(RegistryDamageTest, RandomBytesNeverCrash) {
  // Bytes drawn mostly from the format's own characters, so that the
  // parser gets deep into damaged lines as well as plain noise.
  const std::string alphabet = "[]\"\\=@:;\n\r\t \x1A\xEF\xBB\xBF" "HKEY_CURRENT_USER\\Software\\Other Maker dword:0aF";
  // A fixed seed makes the rounds the same on each run, so a failing round can be repeated.
  std::mt19937 random(20240601);
  for (int round = 0; round < 400; ++round) {
    // Odd rounds begin with a good header, without which no key opens; even rounds put noise in
    // its place.
    std::string text = round % 2 ? "Windows Registry Editor Version 5.00\n" : "";
    const std::size_t length = random() % 300;
    for (std::size_t i = 0; i < length; ++i) {
      // Every third round uses arbitrary bytes. Since headers go by odd and even, both kinds of
      // bytes meet both kinds of start: round 3 has a header and arbitrary bytes, round 0 only the
      // bytes.
      text.push_back(round % 3 == 0 ? static_cast<char>(random() & 0xFF) : alphabet[random() % alphabet.size()]);
    }
    WriteStore(text);
    for (const auto& k : SampleKeys()) ReadKey(k);
    const auto software = RegistryKey::Open(RootKey::CurrentUser, "Software\\Other Maker");
    if (software) {
      software->Query("Name");
      software->Query("");
    }
  }
}

}  // namespace
}  // namespace platform
