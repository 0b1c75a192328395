// Grid files that are not regular files: streams are read as they come and
// cut off as soon as they cannot be a grid; other kinds are refused before
// they are opened.
#include "region/grid_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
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

#include "region/ascii_grid.h"

namespace host {
namespace {

class GridFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::TempDir() + "grid_file_test_" + std::to_string(getpid());
    std::filesystem::create_directory(folder_);
    // A writer whose reader gave up gets EPIPE rather than a fatal signal.
    previousPipeHandler_ = std::signal(SIGPIPE, SIG_IGN);
  }
  void TearDown() override {
    std::signal(SIGPIPE, previousPipeHandler_);
    std::filesystem::remove_all(folder_);
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  struct Loaded {
    std::optional<AsciiGrid> grid;
    std::string error;  // what Load threw
  };
  // Loads a named pipe fed by a thread with the pieces that next() gives
  // until it gives an empty one or the reader closes the pipe.
  Loaded LoadFromPipe(const std::function<std::string()>& next) {
    const std::string fifo = Path("stream.asc");
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
      const int fd = open(fifo.c_str(), O_WRONLY);
      if (fd < 0) return;
      for (std::string piece = next(); !piece.empty(); piece = next()) {
        if (write(fd, piece.data(), piece.size()) < 0) break;
      }
      close(fd);
    });
    Loaded loaded;
    try {
      loaded.grid = AsciiGrid::Load(fifo);
    } catch (const GridError& e) {
      loaded.error = e.what();
    }
    writer.join();
    std::remove(fifo.c_str());
    return loaded;
  }

 private:
  std::string folder_;
  void (*previousPipeHandler_)(int) = SIG_DFL;
};

// Pieces of text, then the end.
std::function<std::string()> Pieces(std::vector<std::string> pieces) {
  return [pieces, i = std::size_t{0}]() mutable { return i < pieces.size() ? pieces[i++] : std::string(); };
}

// A start, then one piece over and over, for ever.
std::function<std::string()> Endless(const std::string& start, const std::string& piece) {
  return [piece, next = start + piece]() mutable { return std::exchange(next, piece); };
}

TEST_F(GridFileTest, AStreamIsReadAsItComes) {
  // Cut inside the header, inside a number and between rows.
  const Loaded loaded =
      LoadFromPipe(Pieces({"ncols 3\nnro", "ws 2\nxllcorner 10 yllcorner 20 cellsize 5\n1 2 3", "0\n4 5 6\n"}));
  ASSERT_TRUE(loaded.grid) << loaded.error;
  EXPECT_EQ(loaded.grid->columns(), 3);
  EXPECT_EQ(loaded.grid->rows(), 2);
  EXPECT_DOUBLE_EQ(loaded.grid->HeightAt(22.5, 27.5), 30);
  EXPECT_DOUBLE_EQ(loaded.grid->extent().north, 30);
}

TEST_F(GridFileTest, AnEndlessStreamStopsWhereItCannotBeAGrid) {
  struct Case {
    const char* name;
    std::string start, piece;
    const char* says;
  };
  const std::string header = "ncols 2 nrows 2 xllcorner 0 yllcorner 0 cellsize 1\n";
  const Case cases[] = {
      {"Zeros", "", std::string(4096, '\0'), "longer than any word of a grid"},
      {"MoreValuesThanTheHeaderSays", header, "1 2 3 4 ", "more values than ncols x nrows"},
      {"ANumberWithoutEnd", header + "1 2 3 4", "4444444444444444", "longer than any word of a grid"},
      {"AHeaderWordWithoutEnd", "ncols", "ssssssssssssssss", "longer than any word of a grid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = LoadFromPipe(Endless(c.start, c.piece)).error;
    EXPECT_EQ(error.rfind(Path("stream.asc") + ":", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST_F(GridFileTest, OtherKindsAreRefusedUnopened) {
  struct Case {
    std::string path;
    const char* says;
  };
  std::vector<Case> cases = {{Path("missing.asc"), "cannot open"}, {Path(""), "is a directory"}};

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
    try {
      AsciiGrid::Load(c.path);
      ADD_FAILURE() << "read";
    } catch (const GridError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(c.path + ":", 0), 0u) << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
  }
  close(listener);
  if (!haveDevice) GTEST_SKIP() << "mknod is not permitted here, so the device case did not run";
}

}  // namespace
}  // namespace host
