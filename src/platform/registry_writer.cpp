#include "platform/registry_writer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/file_output.h"
#include "platform/printable_text.h"
#include "platform/reg_format.h"
#include "platform/shared_file.h"
#include "platform/unicode.h"

namespace platform {

namespace {

using namespace reg;

// The store as lines, each without its line end (a '\r' before it stays
// part of the line). Each line keeps the store's own bytes, which are
// written back unless the line is replaced: in a UTF-16LE store a
// surrogate without its partner or an odd last byte come back as they
// were, though the text the writer parses shows them as U+FFFD.
struct Document {
  struct Line {
    std::string bytes;  // as the store holds them
    std::string text;   // as UTF-8; the bytes themselves in an 8-bit store
  };
  std::vector<Line> lines;
  bool utf16 = false;
  bool endsWithNewline = true;
  bool crlf = false;           // line ends of lines this writer adds
  bool hasHeader = false;      // the format's first line is there
  bool byteOrderMark = false;  // a UTF-8 mark opens the first line

  std::string_view Content(std::size_t i) const {
    std::string_view line = lines[i].text;
    if (i == 0 && byteOrderMark) line.remove_prefix(kUtf8ByteOrderMark.size());
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return Trim(line);
  }
  Line Make(std::string text) const {
    if (crlf) text += '\r';
    return Line{utf16 ? Utf8ToUtf16Le(text) : text, text};
  }
  // Puts the format's first line before everything, where a store holds
  // nothing but blank lines (and maybe a UTF-8 mark).
  void AddHeader() {
    if (hasHeader) return;
    hasHeader = true;
    Line header = Make(std::string(kHeaderVersion5));
    if (byteOrderMark) {
      byteOrderMark = false;
      for (std::string* part : {&lines[0].bytes, &lines[0].text}) part->erase(0, kUtf8ByteOrderMark.size());
      header.bytes.insert(0, kUtf8ByteOrderMark);
      header.text.insert(0, kUtf8ByteOrderMark);
    }
    lines.insert(lines.begin(), std::move(header));
  }

  // Whether the last line ends in half a UTF-16 character: it is kept, but
  // nothing can follow it, which would be read shifted by one byte.
  bool EndsInHalfACharacter() const { return utf16 && !lines.empty() && lines.back().bytes.size() % 2 != 0; }

  // The store's bytes, after the UTF-16LE byte-order mark where it has one.
  std::string Bytes() const {
    const std::string_view newline = utf16 ? std::string_view("\n\0", 2) : std::string_view("\n");
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      bytes += lines[i].bytes;
      if (i + 1 < lines.size() || endsWithNewline) bytes += newline;
    }
    return bytes;
  }
};

struct Section {
  std::size_t header = 0;  // the "[...]" line
  std::size_t end = 0;     // one past its last line
  std::string path;        // comparable
};

std::vector<Section> Sections(const Document& doc) {
  std::vector<Section> sections;
  for (std::size_t i = 0; i < doc.lines.size(); ++i) {
    const std::string_view content = doc.Content(i);
    if (content.empty() || content.front() != '[') continue;
    if (!sections.empty()) sections.back().end = i;
    // A '[' line without its ']' ends the key before it and starts none.
    if (auto path = KeyLinePath(content)) sections.push_back(Section{i, doc.lines.size(), std::move(*path)});
  }
  return sections;
}

std::string FullPath(const RegistryEntry& entry) { return std::string(RootName(entry.root)) + "\\" + entry.key; }

bool IsValueLine(const Document& doc, std::size_t i, const std::string& upperName) {
  const auto value = ParseValueLine(doc.Content(i));
  return value && Upper(value->first) == upperName;
}

// Splits the store's bytes (after a UTF-16LE mark) into lines and looks
// for the format's first line. False when it is not a registry file. A
// UTF-8 byte order mark counts only as the first bytes of a store in UTF-8,
// as the reader takes it.
bool Parse(std::string_view bytes, bool utf16, Document* doc) {
  doc->utf16 = utf16;
  const std::string_view newline = utf16 ? std::string_view("\n\0", 2) : std::string_view("\n");
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find(newline, start);
    // A UTF-16 line end starts at an even offset: 0A 00 across two
    // characters is no line end.
    while (utf16 && end != std::string_view::npos && (end - start) % 2 != 0) end = bytes.find(newline, end + 1);
    const std::string_view line = bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    doc->lines.push_back({std::string(line), utf16 ? Utf16LeToUtf8(line) : std::string(line)});
    if (end == std::string_view::npos) {
      doc->endsWithNewline = false;
      break;
    }
    start = end + newline.size();
  }
  const std::string& first = doc->lines.empty() ? std::string() : doc->lines.front().text;
  doc->crlf = !first.empty() && first.back() == '\r';
  doc->byteOrderMark = !utf16 && first.compare(0, kUtf8ByteOrderMark.size(), kUtf8ByteOrderMark) == 0;
  for (std::size_t i = 0; i < doc->lines.size(); ++i) {
    const std::string_view content = doc->Content(i);
    if (content.empty()) continue;
    doc->hasHeader = content == kHeaderVersion5 || content == kHeaderVersion4;
    return doc->hasHeader;
  }
  return true;  // blank: a header is added with the first key
}

// The first line of the key's parts that is neither blank, a comment nor a
// value. A reader drops every value of such a key, so what would be added
// to it could never be read back.
std::optional<std::size_t> DamagedLine(const Document& doc, const std::vector<Section>& sections,
                                       const std::string& path) {
  for (const Section& s : sections) {
    if (s.path != path) continue;
    for (std::size_t i = s.header + 1; i < s.end; ++i) {
      const std::string_view content = doc.Content(i);
      if (!content.empty() && content.front() != ';' && !ParseValueLine(content)) return i;
    }
  }
  return std::nullopt;
}

constexpr std::string_view kHalfACharacter =
    "it ends in half a UTF-16 character (an odd number of bytes), after which nothing added could be read; mend "
    "its end";

// Adds the entry's key and values. An error when its key is damaged.
std::optional<std::string> Add(Document& doc, const RegistryEntry& entry) {
  const std::string path = ComparablePath(FullPath(entry));
  std::vector<Section> sections = Sections(doc);
  if (const auto damaged = DamagedLine(doc, sections, path)) {
    return "its key [" + PrintableText(FullPath(entry)) + "] holds a line that is no value (line " +
           std::to_string(*damaged + 1) + ": " + PrintableText(doc.Content(*damaged)) + "); mend or remove it";
  }
  const bool exists = std::any_of(sections.begin(), sections.end(), [&](const Section& s) { return s.path == path; });
  if (!exists) {
    // A store without a line end after its last line keeps that shape, so
    // that removing what is added here gives back its very bytes.
    if (doc.EndsInHalfACharacter()) return std::string(kHalfACharacter);
    doc.AddHeader();
    doc.lines.push_back(doc.Make(""));
    doc.lines.push_back(doc.Make("[" + FullPath(entry) + "]"));
    for (const auto& [name, value] : entry.values) doc.lines.push_back(doc.Make(FormatValueLine(name, value)));
    return std::nullopt;
  }
  for (const auto& [name, value] : entry.values) {
    const std::string upperName = Upper(name);
    const Document::Line line = doc.Make(FormatValueLine(name, value));
    bool replaced = false;
    for (const Section& s : sections) {
      if (s.path != path) continue;
      for (std::size_t i = s.header + 1; i < s.end; ++i) {
        if (IsValueLine(doc, i, upperName)) {
          doc.lines[i] = line;
          replaced = true;
        }
      }
    }
    if (replaced) continue;
    // After the last line with something on it in the key's last part.
    const Section* last = nullptr;
    for (const Section& s : sections)
      if (s.path == path) last = &s;
    std::size_t at = last->end;
    while (at > last->header + 1 && doc.Content(at - 1).empty()) --at;
    if (at == doc.lines.size() && doc.EndsInHalfACharacter()) return std::string(kHalfACharacter);
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    sections = Sections(doc);
  }
  return std::nullopt;
}

void RemoveValues(Document& doc, const RegistryEntry& entry) {
  const std::string path = ComparablePath(FullPath(entry));
  std::vector<std::string> names;
  for (const auto& named : entry.values) names.push_back(Upper(named.first));
  std::vector<std::size_t> doomed;
  for (const Section& s : Sections(doc)) {
    if (s.path != path) continue;
    for (std::size_t i = s.header + 1; i < s.end; ++i) {
      const auto value = ParseValueLine(doc.Content(i));
      if (value && std::find(names.begin(), names.end(), Upper(value->first)) != names.end()) doomed.push_back(i);
    }
  }
  for (auto i = doomed.rbegin(); i != doomed.rend(); ++i) {
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(*i));
  }
}

// Removes the key's parts that hold nothing but blank lines, with the blank
// line before each (the one Add puts there), while no key lies below it.
void RemoveKeyIfEmpty(Document& doc, const RegistryEntry& entry) {
  const std::string path = ComparablePath(FullPath(entry));
  bool removed = true;
  while (removed) {
    removed = false;
    const std::vector<Section> sections = Sections(doc);
    const bool hasChild = std::any_of(sections.begin(), sections.end(),
                                      [&](const Section& s) { return s.path != path && IsAtOrBelow(s.path, path); });
    if (hasChild) return;
    for (const Section& s : sections) {
      if (s.path != path) continue;
      bool empty = true;
      for (std::size_t i = s.header + 1; i < s.end && empty; ++i) empty = doc.Content(i).empty();
      if (!empty) continue;
      std::size_t from = s.header;
      if (from > 0 && doc.Content(from - 1).empty()) --from;
      doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(from),
                      doc.lines.begin() + static_cast<std::ptrdiff_t>(s.end));
      removed = true;
      break;
    }
  }
}

std::string Reason(const std::string& store, const std::string& why) {
  return "cannot write the registry store " + store + ": " + why;
}

// Holds an exclusive lock on a folder while it lives.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder) : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing lets the lock go
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

template <class Change>
std::optional<std::string> Edit(bool createStore, Change change) {
  const std::string store = RegistryStorePath();
  if (store.empty()) return std::string("no registry store: neither TOLVEX3D_REGISTRY nor XDG_CONFIG_HOME nor HOME is set");
  std::error_code ec;
  // A bare relative name lies in the current folder, whose lock is taken.
  std::string target = std::filesystem::absolute(store, ec).string();
  if (ec) target = store;
  // Links are followed: the file they name is the store.
  if (const auto resolved = std::filesystem::weakly_canonical(target, ec); !ec) target = resolved.string();
  const std::string folder = std::filesystem::path(target).parent_path().string();

  struct stat info {};
  const bool exists = stat(target.c_str(), &info) == 0;
  if (!exists && !createStore) return std::nullopt;
  if (!exists) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return Reason(store, "cannot create the folder " + folder + ": " + ec.message());
  }
  FolderLock lock(folder);
  if (!lock.held()) return Reason(store, "cannot lock the folder " + folder + ": " + std::strerror(errno));

  std::string text;
  bool utf16 = false;
  if (stat(target.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return Reason(store, "it is a folder");
    if (!S_ISREG(info.st_mode)) return Reason(store, "it is not a regular file (a device, pipe or socket)");
    if ((info.st_mode & 0222) == 0) return Reason(store, "it is read-only");
    if (access(target.c_str(), W_OK) != 0) return Reason(store, std::strerror(errno));
    const auto bytes = ReadWholeFile(target);
    if (!bytes) return Reason(store, "it cannot be read");
    text.assign(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // A store regedit wrote is edited as its text and written back as it
    // came, UTF-16LE with its mark.
    utf16 = text.compare(0, kUtf16LeByteOrderMark.size(), kUtf16LeByteOrderMark) == 0;
  } else if (!createStore) {
    return std::nullopt;
  }
  if (text.compare(0, kUtf16BeByteOrderMark.size(), kUtf16BeByteOrderMark) == 0) {
    return Reason(store, "it is UTF-16 big-endian, which registry files never are; save it as UTF-16LE or UTF-8");
  }
  const std::size_t markSize = utf16 ? kUtf16LeByteOrderMark.size() : 0;
  Document doc;
  if (!Parse(std::string_view(text).substr(markSize), utf16, &doc)) {
    return Reason(store, "it is not a registry file (no \"Windows Registry Editor Version 5.00\" line)");
  }
  if (const auto refused = change(doc)) return Reason(store, *refused);
  const std::string bytes = text.substr(0, markSize) + doc.Bytes();
  if (bytes == text) return std::nullopt;
  std::string error;
  if (!WriteOutputFile(target, bytes.data(), bytes.size(), &error)) return error;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> AddRegistryEntries(const std::vector<RegistryEntry>& entries, std::size_t* refusedEntry) {
  if (refusedEntry) *refusedEntry = entries.size();
  return Edit(true, [&](Document& doc) -> std::optional<std::string> {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (auto refused = Add(doc, entries[i])) {
        if (refusedEntry) *refusedEntry = i;
        return refused;
      }
    }
    return std::nullopt;
  });
}

std::optional<std::string> RemoveRegistryEntries(const std::vector<RegistryEntry>& entries, std::size_t* refusedEntry) {
  if (refusedEntry) *refusedEntry = entries.size();
  return Edit(false, [&](Document& doc) -> std::optional<std::string> {
    for (const RegistryEntry& e : entries) RemoveValues(doc, e);
    // Deeper keys first, so that a key whose keys below it were all
    // removed goes too.
    std::vector<const RegistryEntry*> byDepth;
    for (const RegistryEntry& e : entries) byDepth.push_back(&e);
    std::stable_sort(byDepth.begin(), byDepth.end(), [](const RegistryEntry* a, const RegistryEntry* b) {
      return std::count(a->key.begin(), a->key.end(), '\\') > std::count(b->key.begin(), b->key.end(), '\\');
    });
    for (const RegistryEntry* e : byDepth) RemoveKeyIfEmpty(doc, *e);
    return std::nullopt;
  });
}

}  // namespace platform
