#include "host/geodata/data_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gdal_priv.h>

#include "host/geodata/gdal_runtime.h"
#include "host/region/data_file_error.h"

namespace host {

void CloseWithGdal(GDALDataset* dataset) { GDALClose(GDALDataset::ToHandle(dataset)); }

namespace {

// Why a file of this kind cannot hold data; null for the kinds read.
const char* RefusedKind(mode_t mode) {
  if (S_ISREG(mode) || S_ISFIFO(mode)) return nullptr;
  if (S_ISDIR(mode)) return "is a directory, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is neither a regular file nor a stream";
}

DataFileError Fault(const std::string& path, const std::string& what) { return DataFileError(path + ": " + what); }

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

const char* KindName(DataKind kind) { return kind == DataKind::kRaster ? "raster" : "vector data"; }

unsigned OpenFlags(DataKind kind) {
  return GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR | (kind == DataKind::kRaster ? GDAL_OF_RASTER : GDAL_OF_VECTOR);
}

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// A temporary file that is removed when it goes out of scope (GDAL keeps
// its own descriptor to it open).
class TemporaryFile {
 public:
  TemporaryFile() {
    const char* folder = std::getenv("TMPDIR");
    name_ = std::string(folder && *folder ? folder : "/tmp") + "/tolvex3d-stream-XXXXXX";
    fd_ = mkostemp(name_.data(), O_CLOEXEC);
    if (fd_ < 0) name_.clear();
  }
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!name_.empty()) unlink(name_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  int fd() const { return fd_; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  int fd_ = -1;
};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies the stream into copy; after its first kStreamLook bytes (or all
// of a shorter stream), asks GDAL whether any driver takes them.
void CopyStream(const std::string& path, int from, const TemporaryFile& copy, DataKind kind, std::uint64_t limit) {
  std::vector<char> buffer(1 << 20);
  std::uint64_t total = 0;
  bool looked = false;
  const auto look = [&] {
    looked = true;
    // The copy's own name is its only companion: nothing else in the
    // temporary folder belongs to it.
    const std::string own = copy.name().substr(copy.name().rfind('/') + 1);
    char* siblings[] = {const_cast<char*>(own.c_str()), nullptr};
    if (!GDALIdentifyDriverEx(copy.name().c_str(), OpenFlags(kind), nullptr, siblings)) {
      throw Fault(path, std::string("is no ") + KindName(kind) + " GDAL reads (judged by its first " +
                            std::to_string(total) + " bytes)");
    }
  };
  while (true) {
    // Up to the look, no more than it needs: what it judges by does not
    // hang on how fast the writer is.
    const std::size_t want = looked ? buffer.size() : static_cast<std::size_t>(kStreamLook - total);
    const ssize_t n = read(from, buffer.data(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Fault(path, SystemError("cannot read the stream"));
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    if (total > limit) {
      throw Fault(path, "the stream is longer than " + std::to_string(limit >> 20) +
                            " MiB, the most a stream may be; save it to a file and name that");
    }
    if (!WriteAll(copy.fd(), buffer.data(), static_cast<std::size_t>(n))) {
      throw Fault(path, SystemError("cannot copy the stream to " + copy.name()));
    }
    if (!looked && total >= kStreamLook) look();
  }
  if (total == 0) throw Fault(path, "the stream is empty");
  if (!looked) look();
}

// GDAL reads an ESRI ASCII grid cut short afresh from its first line for
// every line asked past the cut, which takes minutes for a large grid. Its
// values take a character and a separator each, so a file shorter than
// that is refused at once.
void RefuseCutAsciiGrid(const std::string& path, const std::string& gdalPath, GDALDataset& dataset) {
  GDALDriver* driver = dataset.GetDriver();
  if (!driver || std::string_view(driver->GetDescription()) != "AAIGrid") return;
  VSIStatBufL info{};
  if (VSIStatL(gdalPath.c_str(), &info) != 0) return;
  const auto cells = static_cast<std::uint64_t>(dataset.GetRasterXSize()) *
                     static_cast<std::uint64_t>(dataset.GetRasterYSize());
  const auto bytes = static_cast<std::uint64_t>(info.st_size);
  if (bytes / 2 + 1 < cells) {
    throw Fault(path, "is cut short: its " + std::to_string(bytes) + " bytes hold at most " +
                          std::to_string(bytes / 2 + 1) + " of its " + std::to_string(cells) + " values");
  }
}

Dataset Open(const std::string& path, const std::string& gdalPath, DataKind kind, char** siblings) {
  ClearGdalMessage();
  GDALDataset* dataset = GDALDataset::Open(gdalPath.c_str(), OpenFlags(kind), nullptr, nullptr, siblings);
  if (!dataset) {
    // GDAL's words name the path it was given (for a stream, the copy's),
    // and for a file no driver takes they add nothing.
    std::string why = LastGdalMessage();
    if (why.find("not recognized as a supported file format") != std::string::npos) why.clear();
    for (std::size_t at = why.find(gdalPath); at != std::string::npos; at = why.find(gdalPath, at + path.size())) {
      why.replace(at, gdalPath.size(), path);
    }
    throw Fault(path, std::string("is no ") + KindName(kind) + " GDAL reads" + (why.empty() ? "" : ": " + why));
  }
  Dataset opened(dataset);
  RefuseCutAsciiGrid(path, gdalPath, *dataset);
  return opened;
}

Dataset OpenStream(const std::string& path, DataKind kind, std::uint64_t limit) {
  int fd = -1;
  do {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw Fault(path, SystemError("cannot open"));
  const Descriptor stream(fd);
  // The path may have been replaced between the look and the open.
  struct stat info {};
  if (fstat(fd, &info) != 0) throw Fault(path, SystemError("cannot read"));
  if (const char* refused = RefusedKind(info.st_mode)) throw Fault(path, refused);
  const TemporaryFile copy;
  if (copy.fd() < 0) throw Fault(path, SystemError("cannot make a temporary file for the stream"));
  CopyStream(path, fd, copy, kind, limit);
  const std::string own = copy.name().substr(copy.name().rfind('/') + 1);
  char* siblings[] = {const_cast<char*>(own.c_str()), nullptr};
  return Open(path, copy.name(), kind, siblings);
}

}  // namespace

Dataset OpenWithGdal(const std::string& path, DataKind kind, std::uint64_t streamLimit) {
  StartGdal();
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) throw Fault(path, SystemError("cannot open"));
  if (const char* refused = RefusedKind(info.st_mode)) throw Fault(path, refused);
  if (S_ISFIFO(info.st_mode)) return OpenStream(path, kind, streamLimit);
  // GDAL says only that it recognises no format when it cannot open a
  // file at all; the system's reason is clearer.
  if (access(path.c_str(), R_OK) != 0) throw Fault(path, SystemError("cannot open"));
  // A relative name is given to GDAL as ./NAME: a file named like one of
  // GDAL's connection strings ("PG:...", "WMS:...") is still a file.
  return Open(path, path.front() == '/' ? path : "./" + path, kind, nullptr);
}

}  // namespace host
