// Writing a file's whole new contents without destroying what the path
// names. Every file the program writes (pictures, frames, the registry
// store) goes through here, under one rule:
//
// - Nothing, or a regular file, at the path: the contents go to a new file
//   in the same folder, which is then renamed over the path. Readers see the
//   old contents or the new, never a part. An existing file's permission
//   bits (without set-id bits) and, where the process may, its owner carry
//   over; a new file gets 0666 less the umask.
// - A symbolic link: followed, link after link, to its final target, which
//   is then written as above; the links stay as they are. A link to nothing
//   creates its target; a loop is an error.
// - Anything else that exists (a character or block device, a named pipe):
//   opened and written in place, never replaced. Opening a named pipe waits
//   for its reader, as any Unix tool does. A folder or a socket is an error.
// - A file or device this process may not write is refused, as writing in
//   place would be: a read-only file is not replaced just because its
//   folder would allow it.
//
// Every failure (the path cannot be opened, a full disk or device, a short
// write, a failed flush or close) is reported, and leaves the old file
// untouched and no new regular file behind. Nothing here is thread-safe:
// one object is used by one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform_api.h"

namespace platform {

// A file being written; movable, not copyable.
class TOLVEX_PLATFORM_API OutputFile {
 public:
  // Opens path for new contents as the rule above says. Empty, with a line
  // in *error naming the path and the reason, when that fails.
  static std::optional<OutputFile> Open(const std::string& path, std::string* error);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Without a successful Commit the new contents are discarded: a new
  // regular file is removed, a device or pipe keeps what it was given.
  ~OutputFile();

  // Appends size bytes (data may be null when size is 0). False once any
  // write has failed; later writes then do nothing.
  bool Write(const void* data, std::size_t size);
  // Whether Seek can work: only a regular file being replaced can go back
  // (a muxer writes an index's size after its contents); a device or pipe
  // is written front to back.
  bool seekable() const { return !temporary_.empty(); }
  // Moves where the next Write goes to offset bytes from the start. False
  // when not seekable, and on failure, which fails the file as a failed
  // Write does.
  bool Seek(std::int64_t offset);
  // Flushes to the disk, closes and, for a regular file, renames the new
  // file into place. False, with error() set, when anything on the way
  // failed. Call once.
  bool Commit();

  // Why the last step failed: the path and the system's reason.
  const std::string& error() const { return error_; }

 private:
  OutputFile(int fd, std::string path, std::string target, std::string temporary);
  void Fail(int errorNumber);
  void Discard();

  int fd_ = -1;
  std::string path_;       // as the caller named it, for messages
  std::string target_;     // the path written, links followed
  std::string temporary_;  // the new file beside it; empty for a device or pipe
  std::string error_;
};

// Opens, writes and commits in one step; false with *error set on failure.
TOLVEX_PLATFORM_API bool WriteOutputFile(const std::string& path, const void* data, std::size_t size,
                                         std::string* error);

// Whether path looks writable under the rule above, judged without
// creating, opening or changing anything (so a pipe's reader sees nothing
// of it): the target exists as a writable file or device, or its folder
// exists and may take a new file. False with *error set otherwise. A later
// write may still fail (a full disk); this only catches a mistyped path
// early.
TOLVEX_PLATFORM_API bool CanWriteOutput(const std::string& path, std::string* error);

}  // namespace platform
