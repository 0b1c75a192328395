/*
 * These tests drive AddRegistryEntries and RemoveRegistryEntries against a real text store in a
 * temporary folder. The TOLVEX3D_REGISTRY variable names the store, so the writer and
 * RegistryKey::Open meet at the same file without being passed a path. A typical test writes raw
 * bytes, calls the writer, then checks the result twice: as values through RegistryKey and as
 * bytes through Text. The byte comparison matters most, because adding and then removing the same
 * entries must restore what stood there before. A refusal comes back as a message and must leave
 * the store as it was.
 */
#include "platform/registry_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/printable_text.h"
#include "platform/registry.h"
#include "platform/shared_file.h"
#include "platform/unicode.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

// Each oddity here is something a careless rewrite would lose: CR LF line ends, a comment, and
// spaces around an equals sign. The CLSID key is also one that Entries() names, so adding has to
// merge into it and removing has to spare its Note.
const std::string kOthers =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; kept as written\r\n"
    "[HKEY_CURRENT_USER\\Software\\Tolvex Technology\\Tolvex Dizu\\Install]\r\n"
    "\"UserPath\"=\"/home/ann/dizu/\"\r\n"
    "\r\n"
    "[HKEY_CLASSES_ROOT\\CLSID\\{AAAA0000-0000-0000-0000-000000000001}]\r\n"
    "\"Note\"  =  \"the user's own\"\r\n"
    "\r\n"
    "[HKEY_CLASSES_ROOT\\Unrelated.Class]\r\n"
    "@=\"other\"\r\n";

// The order matters: ARefusalNamesTheEntryOrTheStore expects Sample.Control.1 at index 4. The
// Control key has no values and must still be created, and Sample.Control.1\CLSID comes before its
// own parent key.
std::vector<RegistryEntry> Entries() {
  return {
      {RootKey::ClassesRoot, "CLSID\\{AAAA0000-0000-0000-0000-000000000001}", {{"", std::string("Sample Control")}}},
      {RootKey::ClassesRoot,
       "CLSID\\{AAAA0000-0000-0000-0000-000000000001}\\InprocServer32",
       {{"", std::string("/opt/a \"b\"\\libx.so")}, {"ThreadingModel", std::string("Apartment")}}},
      {RootKey::ClassesRoot, "CLSID\\{AAAA0000-0000-0000-0000-000000000001}\\Control", {}},
      {RootKey::ClassesRoot, "Sample.Control.1\\CLSID", {{"", std::string("{AAAA0000-0000-0000-0000-000000000001}")}}},
      {RootKey::ClassesRoot, "Sample.Control.1", {{"", std::string("Sample Control")}, {"Flags", std::uint32_t{42}}}},
  };
}

class RegistryWriterTest : public ::testing::Test {
 protected:
  // The variable is set before the test body runs. This reads store_, so store_ has to be
  // initialised before env_.
  RegistryWriterTest() : env_("TOLVEX3D_REGISTRY", store_.c_str()) {}

  static std::string Text(const std::string& path) {
    const auto bytes = ReadWholeFile(path);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : std::string("<none>");
  }
  std::string Store() const { return Text(store_); }
  // Names come in whatever order the directory iterator yields, and subfolders are not entered.
  // Callers therefore compare a single name or just the count.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_.path())) names.push_back(e.path().filename());
    return names;
  }

  // Members are initialised in declaration order: store_ needs folder_, and env_ needs store_.
  // Reordering these lines would use a member before it is built.
  TempFolder folder_;
  std::string store_ = folder_.PathOf("registry.reg");
  ScopedEnv env_;
};

TEST_F(RegistryWriterTest, AddingThenRemovingGivesBackTheStoreByteForByte) {
  folder_.Write("registry.reg", kOthers);
  ASSERT_EQ(AddRegistryEntries(Entries()), std::nullopt);
  const std::string added = Store();
  // Without this check, a writer that did nothing at all would pass the round trip below.
  EXPECT_NE(added, kOthers);
  // Every value reads back, escapes and all, and the other keys are there.
  const auto server =
      RegistryKey::Open(RootKey::ClassesRoot, "CLSID\\{AAAA0000-0000-0000-0000-000000000001}\\InprocServer32");
  ASSERT_TRUE(server);
  EXPECT_EQ(server->QueryString(""), "/opt/a \"b\"\\libx.so");
  EXPECT_EQ(server->QueryString("ThreadingModel"), "Apartment");
  EXPECT_TRUE(RegistryKey::Open(RootKey::ClassesRoot, "CLSID\\{AAAA0000-0000-0000-0000-000000000001}\\Control"));
  const auto clsid = RegistryKey::Open(RootKey::ClassesRoot, "CLSID\\{AAAA0000-0000-0000-0000-000000000001}");
  ASSERT_TRUE(clsid);
  EXPECT_EQ(clsid->QueryString(""), "Sample Control");
  // The default value went into a key that already existed, and its older value is still readable
  // beside it.
  EXPECT_EQ(clsid->QueryString("Note"), "the user's own");
  const auto progId = RegistryKey::Open(RootKey::ClassesRoot, "Sample.Control.1");
  ASSERT_TRUE(progId);
  EXPECT_EQ(progId->Query("Flags"), RegistryValue{std::uint32_t{42}});
  // New lines take the store's CR LF line ends.
  EXPECT_NE(added.find("[HKEY_CLASSES_ROOT\\Sample.Control.1]\r\n"), std::string::npos);

  ASSERT_EQ(AddRegistryEntries(Entries()), std::nullopt);
  EXPECT_EQ(Store(), added) << "adding twice leaves one copy";

  ASSERT_EQ(RemoveRegistryEntries(Entries()), std::nullopt);
  // Equality with kOthers means that the keys created by the add are gone along with any
  // separating lines, while the shared CLSID key stays because Note is still in it.
  EXPECT_EQ(Store(), kOthers);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"registry.reg"}) << "no file left beside the store";
}

TEST_F(RegistryWriterTest, CreatesAMissingStoreWithItsHeaderAndFolder) {
  // Neither config nor config/tolvex3d exists yet, so the writer has to create both folders before
  // the file.
  const std::string nested = folder_.PathOf("config/tolvex3d/registry.reg");
  ScopedEnv env("TOLVEX3D_REGISTRY", nested.c_str());
  ASSERT_EQ(AddRegistryEntries({{RootKey::ClassesRoot, "A.B", {{"", std::string("x")}}}}), std::nullopt);
  const auto bytes = ReadWholeFile(nested);
  ASSERT_TRUE(bytes);
  // A store made from nothing gets plain LF line ends, unlike an existing CR LF store, whose own
  // line ends are kept.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
            "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\A.B]\n@=\"x\"\n");
}

TEST_F(RegistryWriterTest, ChangesAValueWhereItStandsAndAddsMissingOnesToTheirKey) {
  folder_.Write("registry.reg",
                "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A.B]\n\"Path\"=\"old\"\n\"Keep\"=\"k\"\n\n[HKEY_CLASSES_ROOT\\C]\n");
  // Key and value names match without regard to case: a.b finds A.B, and PATH finds Path.
  ASSERT_EQ(AddRegistryEntries({{RootKey::ClassesRoot, "a.b", {{"PATH", std::string("new")}, {"More", std::string("m")}}}}),
            std::nullopt);
  // The key line keeps the store's spelling, while the rewritten value takes the caller's. The new
  // value follows the key's last value, before the blank line, so it stays within A.B.
  EXPECT_EQ(Store(),
            "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A.B]\n\"PATH\"=\"new\"\n\"Keep\"=\"k\"\n\"More\"=\"m\"\n\n"
            "[HKEY_CLASSES_ROOT\\C]\n");
}

// A key with a line that is no value reads as holding nothing, so a value
// added to it would be written yet never read: the store is left alone.
TEST_F(RegistryWriterTest, AValueIsNotAddedToAKeyThatCannotBeRead) {
  const std::string damaged =
      "REGEDIT4\n[HKEY_CLASSES_ROOT\\A.B]\n\"Keep\"=\"k\"\n2\x01\n\n[HKEY_CLASSES_ROOT\\C]\n@=\"c\"\n";
  folder_.Write("registry.reg", damaged);
  // The entry for C could be written by itself. Placing it first shows that one refused entry
  // stops the whole call.
  const auto refused = AddRegistryEntries({{RootKey::ClassesRoot, "C", {{"", std::string("new")}}},
                                           {RootKey::ClassesRoot, "a.b", {{"", std::string("x")}}}});
  ASSERT_TRUE(refused);
  // The message uses the caller's spelling of the key, a.b, and shows the control byte as the
  // visible text \x01.
  EXPECT_NE(refused->find("[HKEY_CLASSES_ROOT\\a.b] holds a line that is no value (line 4: 2\\x01)"),
            std::string::npos)
      << *refused;
  EXPECT_EQ(Store(), damaged) << "nothing written, not even the key before it";
  ASSERT_TRUE(RegistryKey::Open(RootKey::ClassesRoot, "C"));
  EXPECT_EQ(RegistryKey::Open(RootKey::ClassesRoot, "C")->QueryString(""), "c");

  // Comments and blank lines are no damage.
  folder_.Write("registry.reg", "REGEDIT4\n[HKEY_CLASSES_ROOT\\A.B]\n; a note\n\n");
  ASSERT_EQ(AddRegistryEntries({{RootKey::ClassesRoot, "A.B", {{"", std::string("x")}}}}), std::nullopt);
  EXPECT_EQ(RegistryKey::Open(RootKey::ClassesRoot, "A.B")->QueryString(""), "x");
}

// The writer edits a store exactly when the reader can read it, so that a
// registration that succeeds can be read back.
TEST_F(RegistryWriterTest, AStoreIsEditedExactlyWhenItCanBeRead) {
  using namespace std::string_literals;
  // Texts with zero bytes need the s suffix, or the string would end at the first zero. The
  // literal is split before the 4 because \04 would be read as a single octal escape.
  const struct {
    std::string text;
    bool readable;
  } cases[] = {
      {"\xEF\xBB\xBFREGEDIT4\n", true},
      {"\n \t\nREGEDIT4 \r\n", true},
      {" \xEF\xBB\xBFREGEDIT4", false},  // a mark that is not the first bytes
      {"\xEF\xBB\xBF\xEF\xBB\xBFREGEDIT4\n", false},
      {"REGEDIT5\n", false},
      {"\xFF\xFER\0E\0G\0E\0D\0I\0T\0" "4\0"s, true},
      {"\xFF\xFE\xFF\xFER\0E\0G\0E\0D\0I\0T\0" "4\0"s, false},  // UTF-16, then a second mark
      {"\t\t", true},  // blank: the header comes first
      {"\xEF\xBB\xBF \n", true},
      {"\xFE\xFFR\0E\0G\0E\0D\0I\0T\0" "4\0"s, false},  // UTF-16 big-endian's mark
  };
  for (const auto& c : cases) {
    // Some texts hold zero and control bytes, so the trace shows them in printable form.
    SCOPED_TRACE(PrintableText(c.text));
    folder_.Write("registry.reg", c.text);
    const auto error = AddRegistryEntries({{RootKey::ClassesRoot, "A.B", {{"", std::string("x")}}}});
    EXPECT_EQ(!error, c.readable) << error.value_or("");
    const auto key = RegistryKey::Open(RootKey::ClassesRoot, "A.B");
    // A key that does not open and a key without the value both count as unreadable, so this one
    // comparison serves both kinds of case.
    EXPECT_EQ(key && key->QueryString("") == "x", c.readable);
    if (!c.readable) {
      EXPECT_EQ(Store(), c.text);
    }
  }
}

TEST_F(RegistryWriterTest, RemovingKeepsKeysThatHoldSomethingElse) {
  folder_.Write("registry.reg",
                "Windows Registry Editor Version 5.00\n\n"
                "[HKEY_CLASSES_ROOT\\Ours]\n@=\"mine\"\n\n"
                "[HKEY_CLASSES_ROOT\\Ours\\Theirs]\n@=\"theirs\"\n\n"
                "[HKEY_CLASSES_ROOT\\Commented]\n; a note\n@=\"mine\"\n");
  // The data passed here is empty while the store holds "mine": values are removed by name,
  // whatever they contain. A key that is absent is no error.
  ASSERT_EQ(RemoveRegistryEntries({{RootKey::ClassesRoot, "Ours", {{"", std::string()}}},
                                   {RootKey::ClassesRoot, "Commented", {{"", std::string()}}},
                                   {RootKey::ClassesRoot, "Absent\\Key", {{"", std::string()}}}}),
            std::nullopt);
  // Both keys lose their value but keep their key line: Ours because a subkey lies under it,
  // Commented because of its note.
  EXPECT_EQ(Store(),
            "Windows Registry Editor Version 5.00\n\n"
            "[HKEY_CLASSES_ROOT\\Ours]\n\n"
            "[HKEY_CLASSES_ROOT\\Ours\\Theirs]\n@=\"theirs\"\n\n"
            "[HKEY_CLASSES_ROOT\\Commented]\n; a note\n");
}

TEST_F(RegistryWriterTest, RemovingFromAMissingStoreWritesNothing) {
  EXPECT_EQ(RemoveRegistryEntries(Entries()), std::nullopt);
  // The store itself must not appear either, not even with just a header.
  EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(RegistryWriterTest, AStoreThatCannotBeWrittenIsLeftAsItWas) {
  folder_.Write("registry.reg", kOthers);
  // The folder stays writable, and POSIX would let a rename replace a read-only file there. The
  // refusal therefore has to come from the store's own mode.
  ASSERT_EQ(chmod(store_.c_str(), 0444), 0);
  const auto readOnly = AddRegistryEntries(Entries());
  ASSERT_TRUE(readOnly);
  EXPECT_NE(readOnly->find("read-only"), std::string::npos) << *readOnly;
  EXPECT_EQ(RemoveRegistryEntries(Entries()).has_value(), true);
  EXPECT_EQ(Store(), kOthers);
  chmod(store_.c_str(), 0644);

  folder_.Write("notes.txt", "just some text\n");
  ScopedEnv notRegistry("TOLVEX3D_REGISTRY", folder_.PathOf("notes.txt").c_str());
  const auto wrongFile = AddRegistryEntries(Entries());
  ASSERT_TRUE(wrongFile);
  EXPECT_NE(wrongFile->find("not a registry file"), std::string::npos) << *wrongFile;
  EXPECT_EQ(Text(folder_.PathOf("notes.txt")), "just some text\n");

  // notes.txt is a regular file, so it cannot serve as a folder and the store's path cannot be
  // created.
  ScopedEnv underAFile("TOLVEX3D_REGISTRY", folder_.PathOf("notes.txt/registry.reg").c_str());
  EXPECT_TRUE(AddRegistryEntries(Entries()).has_value());
  EXPECT_EQ(Text(folder_.PathOf("notes.txt")), "just some text\n");
  // The two are registry.reg and notes.txt.
  EXPECT_EQ(FolderEntries().size(), 2u) << "nothing left beside the stores";
}

TEST_F(RegistryWriterTest, AStoreBehindALinkIsWrittenAndTheLinkStays) {
  folder_.Write("real.reg", kOthers);
  // The link's target is relative, so it resolves from the link's folder and not from the current
  // one.
  ASSERT_EQ(symlink("real.reg", store_.c_str()), 0);
  ASSERT_EQ(AddRegistryEntries(Entries()), std::nullopt);
  // Renaming a new file onto the link's own path would have replaced the link with a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(store_));
  EXPECT_NE(Store(), kOthers);
  ASSERT_EQ(RemoveRegistryEntries(Entries()), std::nullopt);
  EXPECT_EQ(Store(), kOthers);
}

TEST_F(RegistryWriterTest, AStoreInUtf16StaysUtf16AndComesBackByteForByte) {
  // The added key holds characters outside ASCII, so both conversions are tested: U+00E9 is two
  // bytes in UTF-8 and becomes E9 00, and the three bytes of U+20AC become AC 20.
  const std::string utf16 = "\xFF\xFE" + Utf8ToUtf16Le(kOthers + "[HKEY_CURRENT_USER\\Caf\xC3\xA9]\r\n@=\"\xE2\x82\xAC\"\r\n");
  folder_.Write("registry.reg", utf16);
  ASSERT_EQ(AddRegistryEntries(Entries()), std::nullopt);
  const std::string added = Store();
  ASSERT_EQ(added.compare(0, 2, "\xFF\xFE"), 0);
  EXPECT_EQ(RegistryKey::Open(RootKey::ClassesRoot, "Sample.Control.1")->QueryString(""), "Sample Control");
  EXPECT_EQ(RegistryKey::Open(RootKey::CurrentUser, "Caf\xC3\xA9")->QueryString(""), "\xE2\x82\xAC");
  ASSERT_EQ(RemoveRegistryEntries(Entries()), std::nullopt);
  EXPECT_EQ(Store(), utf16);
}

// Bytes the writer does not change come back as they were, whatever they
// are: a last line without its line end, and in UTF-16LE a surrogate
// without its partner.
TEST_F(RegistryWriterTest, ARoundTripKeepsEveryByteItDidNotChange) {
  using namespace std::string_literals;
  // Valid UTF-8 cannot express a lone surrogate, so its two bytes are spliced in between two
  // converted pieces. The s suffix keeps the leading zero byte.
  const std::string loneSurrogate = "\x00\xD8"s;  // U+D800 alone
  const struct {
    const char* what;
    std::string store;
  } cases[] = {
      {"no line end at the end", "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n@=\"x\""},
      {"CR LF, none at the end", kOthers.substr(0, kOthers.size() - 2)},
      {"UTF-16LE with a lone surrogate",
       "\xFF\xFE" + Utf8ToUtf16Le(kOthers + "[HKEY_CURRENT_USER\\Y]\r\n@=\"") + loneSurrogate + Utf8ToUtf16Le("\"\r\n")},
      {"UTF-16LE, no line end at the end", "\xFF\xFE" + Utf8ToUtf16Le(kOthers.substr(0, kOthers.size() - 2))},
  };
  // Where the last line has no line end, the add must supply one before its first new key, and the
  // remove must take it away again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.Write("registry.reg", c.store);
    ASSERT_EQ(AddRegistryEntries(Entries()), std::nullopt);
    EXPECT_EQ(RegistryKey::Open(RootKey::ClassesRoot, "Sample.Control.1")->QueryString(""), "Sample Control");
    ASSERT_EQ(RemoveRegistryEntries(Entries()), std::nullopt);
    EXPECT_EQ(Store(), c.store);
  }
}

// Half a UTF-16 character at the end is kept, but nothing can be added
// after it: the reader would take everything after it shifted by a byte.
TEST_F(RegistryWriterTest, AUtf16StoreEndingInHalfACharacterKeepsItAndTakesNothingAfterIt) {
  const std::string utf16 = "\xFF\xFE" + Utf8ToUtf16Le(kOthers);
  // The extra byte makes the length odd. If a CR (0D 00) followed it, the reader would pair 41
  // with 0D and misread everything from there on.
  folder_.Write("registry.reg", utf16 + "A");
  std::size_t refused = 0;
  const auto error = AddRegistryEntries(Entries(), &refused);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("ends in half a UTF-16 character"), std::string::npos) << *error;
  EXPECT_EQ(Store(), utf16 + "A");
  // A value rewritten where it stands needs nothing after the end.
  folder_.Write("registry.reg", "\xFF\xFE" + Utf8ToUtf16Le(kOthers + "[HKEY_CLASSES_ROOT\\A.B]\r\n@=\"old\"\r\n[HKEY_CURRENT_USER\\Z]\r\n") + "A");
  // A.B is not the last key, and its value already exists, so the change stays clear of the stray
  // byte.
  ASSERT_EQ(AddRegistryEntries({{RootKey::ClassesRoot, "A.B", {{"", std::string("new")}}}}), std::nullopt);
  EXPECT_EQ(Store(), "\xFF\xFE" + Utf8ToUtf16Le(kOthers + "[HKEY_CLASSES_ROOT\\A.B]\r\n@=\"new\"\r\n[HKEY_CURRENT_USER\\Z]\r\n") + "A");
}

TEST_F(RegistryWriterTest, AStoreNamedWithoutAFolderIsInTheCurrentOne) {
  // The current folder belongs to the whole process, so it is saved here and put back before any
  // check is made.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder_.path());
  // The lambda limits the variable's override to this one call.
  const std::optional<std::string> error = [] {
    ScopedEnv bare("TOLVEX3D_REGISTRY", "bare.reg");
    return AddRegistryEntries(Entries());
  }();
  std::filesystem::current_path(before);
  EXPECT_EQ(error, std::nullopt);
  EXPECT_NE(Text(folder_.PathOf("bare.reg")).find("[HKEY_CLASSES_ROOT\\Sample.Control.1]"), std::string::npos);
}

// Which entry a refusal is about, so a caller can tell its steps apart.
TEST_F(RegistryWriterTest, ARefusalNamesTheEntryOrTheStore) {
  folder_.Write("registry.reg", "REGEDIT4\n[HKEY_CLASSES_ROOT\\Sample.Control.1]\nbad\n");
  std::size_t refused = 0;
  ASSERT_TRUE(AddRegistryEntries(Entries(), &refused));
  // Index 4 is Sample.Control.1, the key with the bad line. The entry at index 3 is its subkey,
  // which the bad line does not affect.
  EXPECT_EQ(refused, 4u);
  folder_.Write("registry.reg", "not a store\n");
  ASSERT_TRUE(AddRegistryEntries(Entries(), &refused));
  // When the store as a whole is refused, the index is the entry count, 5 here, which is one past
  // the last entry.
  EXPECT_EQ(refused, Entries().size());
}

// Each add reads the whole store and writes it back, so two overlapping writers could drop each
// other's keys. Eight processes with five rounds each make 40 additions that must all survive.
TEST_F(RegistryWriterTest, ConcurrentWritersLoseNothing) {
  folder_.Write("registry.reg", kOthers);
  constexpr int kWriters = 8;
  std::vector<pid_t> children;
  for (int i = 0; i < kWriters; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int round = 0; round < 5; ++round) {
        // After a first failure the remaining rounds are skipped, and the exit status carries the
        // failure to the parent.
        ok = ok && !AddRegistryEntries({{RootKey::ClassesRoot, "Writer" + std::to_string(i),
                                         {{"Round" + std::to_string(round), std::uint32_t(round)}}}});
      }
      // _exit ends the child without running the fixture's destructors or the test runner's
      // remaining work, which belong to the parent.
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  // Every child is waited for before the store is read, so the checks below see the final state.
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int i = 0; i < kWriters; ++i) {
    const auto key = RegistryKey::Open(RootKey::ClassesRoot, "Writer" + std::to_string(i));
    ASSERT_TRUE(key) << i;
    for (int round = 0; round < 5; ++round) EXPECT_TRUE(key->Query("Round" + std::to_string(round))) << i;
  }
  // A key that was there before the writers started must have survived all of their rewrites too.
  EXPECT_TRUE(RegistryKey::Open(RootKey::CurrentUser, "Software\\Tolvex Technology\\Tolvex Dizu\\Install"));
}

}  // namespace
}  // namespace platform
