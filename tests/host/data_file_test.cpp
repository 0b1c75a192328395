// Data files that are not regular files: streams are copied and read,
// and cut off as soon as they cannot be data; other kinds are refused
// before they are opened.
#include "host/region/data_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "host/raster_fixtures.h"
#include "host/region/data_file_error.h"
#include "host/region/region_data.h"

namespace host {
namespace {

class DataFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // A writer whose reader gave up gets EPIPE rather than a fatal signal.
    previousPipeHandler_ = std::signal(SIGPIPE, SIG_IGN);
    // Copies of streams go here, so the test sees that none is left.
    const char* tmp = std::getenv("TMPDIR");
    if (tmp) previousTmp_ = tmp;
    setenv("TMPDIR", copies_.path().c_str(), 1);
  }
  void TearDown() override {
    std::signal(SIGPIPE, previousPipeHandler_);
    if (previousTmp_) {
      setenv("TMPDIR", previousTmp_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    EXPECT_TRUE(std::filesystem::is_empty(copies_.path())) << "a copy of a stream was left behind";
  }
  std::string Path(const std::string& name) const { return folder_.Path(name); }

  // Runs use on a named pipe that a thread feeds with the pieces next()
  // gives, until it gives an empty one or the reader closes the pipe.
  // Returns what use threw, empty when it threw nothing.
  std::string FromPipe(const std::function<std::string()>& next, const std::function<void(const std::string&)>& use) {
    const std::string fifo = Path("stream");
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
      const int fd = open(fifo.c_str(), O_WRONLY);
      if (fd < 0) return;
      for (std::string piece = next(); !piece.empty(); piece = next()) {
        if (write(fd, piece.data(), piece.size()) < 0) break;
      }
      close(fd);
    });
    std::string error;
    try {
      use(fifo);
    } catch (const DataFileError& e) {
      error = e.what();
    }
    writer.join();
    std::remove(fifo.c_str());
    return error;
  }

 private:
  host_test::Folder folder_{"data_file_test"};
  host_test::Folder copies_{"data_file_test_copies"};
  void (*previousPipeHandler_)(int) = SIG_DFL;
  std::optional<std::string> previousTmp_;
};

// Pieces of text, then the end.
std::function<std::string()> Pieces(std::vector<std::string> pieces) {
  return [pieces, i = std::size_t{0}]() mutable { return i < pieces.size() ? pieces[i++] : std::string(); };
}

// A start, then one piece over and over, for ever.
std::function<std::string()> Endless(const std::string& start, const std::string& piece) {
  return [piece, next = start + piece]() mutable { return std::exchange(next, piece); };
}

TEST_F(DataFileTest, AStreamIsReadWholeThenOpened) {
  // Cut inside the header, inside a number and between rows.
  std::optional<double> north, middle;
  const std::string error = FromPipe(
      Pieces({"ncols 3\nnro", "ws 2\nxllcorner 10 yllcorner 20 cellsize 5\n1 2 3", "0\n4 5 6\n"}),
      [&](const std::string& fifo) {
        const RegionData region(host_test::Dem(fifo));
        north = region.heights().extent().north;
        middle = region.heights().HeightAt(22.5, 27.5);
      });
  ASSERT_EQ(error, "");
  EXPECT_DOUBLE_EQ(*north, 30);
  EXPECT_DOUBLE_EQ(*middle, 30);
}

TEST_F(DataFileTest, AStreamStopsWhereItCannotBeData) {
  struct Case {
    const char* name;
    std::string start, piece;
    std::uint64_t limit;
    const char* says;
  };
  const std::string header = "ncols 2 nrows 2 xllcorner 0 yllcorner 0 cellsize 1\n";
  const Case cases[] = {
      // No driver takes its first bytes: the rest is not read.
      {"Zeros", "", std::string(4096, '\0'), kStreamLimit, "is no raster GDAL reads (judged by its first 65536 bytes)"},
      {"Words", "", "lorem ipsum ", kStreamLimit, "is no raster GDAL reads"},
      // A grid that never ends is copied up to the limit.
      {"MoreValuesThanTheHeaderSays", header, "1 2 3 4 ", 1 << 20, "the stream is longer than 1 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = FromPipe(Endless(c.start, c.piece), [&](const std::string& fifo) {
      OpenDataFile(fifo, DataKind::kRaster, c.limit);
    });
    host_test::ExpectOneLineNaming(error, Path("stream"), c.says);
  }
  // An empty stream, and one too short to be a raster.
  for (const char* text : {"", "ncols"}) {
    SCOPED_TRACE(text);
    const std::string error = FromPipe(Pieces({text}), [&](const std::string& fifo) {
      OpenDataFile(fifo, DataKind::kRaster);
    });
    EXPECT_EQ(error.rfind(Path("stream") + ": ", 0), 0u) << error;
  }
}

TEST_F(DataFileTest, OtherKindsAreRefusedUnopened) {
  struct Case {
    std::string path;
    const char* says;
  };
  std::vector<Case> cases = {{Path("missing.tif"), "cannot open"}, {Path(""), "is a directory"}};

  // A socket made here.
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = Path("grid.sock");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  cases.push_back({socketPath, "is a socket"});

  // A character device node of our own, behaving as /dev/zero (1, 5): read,
  // it would never end.
  const std::string device = Path("zero");
  const bool haveDevice = mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;
  if (haveDevice) cases.push_back({device, "is a device"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    for (const DataKind kind : {DataKind::kRaster, DataKind::kVector}) {
      try {
        OpenDataFile(c.path, kind);
        ADD_FAILURE() << "opened";
      } catch (const DataFileError& e) {
        host_test::ExpectOneLineNaming(e.what(), c.path, c.says);
      }
    }
  }
  close(listener);
  if (!haveDevice) GTEST_SKIP() << "mknod is not permitted here, so the device case did not run";
}

TEST_F(DataFileTest, AFileNamedLikeAConnectionStringIsAFile) {
  // GDAL would take "PG:..." for a database; relative names are files.
  const std::string name = "PG:dbname=x";
  const std::string cwd = std::filesystem::current_path();
  std::filesystem::current_path(Path(""));
  host_test::WriteText(name, "not a raster");
  try {
    OpenDataFile(name, DataKind::kRaster);
    ADD_FAILURE() << "opened";
  } catch (const DataFileError& e) {
    EXPECT_EQ(std::string(e.what()), name + ": is no raster GDAL reads");
  }
  std::filesystem::current_path(cwd);
}

}  // namespace
}  // namespace host
