// The whitespace-separated tokens of a grid file, taken from text in memory
// or read in blocks from a file descriptor (a regular file or a stream),
// with the line each is on for messages.
//
// No real token of a grid is longer than kLongestToken bytes, so a longer
// run without a break (a stream of zeros, a binary file) ends the reading
// at once with a GridError instead of being gathered: reading costs one
// block and one token of memory, whatever the input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

class GridTokens {
 public:
  static constexpr std::size_t kLongestToken = 64;
  static constexpr std::size_t kBlockSize = 1 << 16;

  // text must outlive the tokens.
  GridTokens(std::string_view text, std::string name);
  // Reads fd, which must stay open while the tokens are used, until its
  // end; a stream blocks until written. The descriptor is not closed.
  GridTokens(int fd, std::string name);

  // The next token, valid until the next call; false at the end of the
  // input. Throws GridError for a token that is too long or a failed read.
  bool Next(std::string_view& token);
  // The next token without taking it.
  bool Peek(std::string_view& token);
  // The line of the last token taken, or of the end once it is reached;
  // lines count from 1.
  int line() const { return line_; }
  const std::string& name() const { return name_; }

 private:
  // Moves to the next block of a descriptor; false at its end.
  bool Refill();
  bool Read(std::string& token);

  int fd_ = -1;
  std::string name_;
  std::string block_;     // the descriptor's current block
  std::string_view rest_;  // what is not taken yet of the text or block
  std::string token_;
  std::string peeked_;
  bool hasPeeked_ = false;
  int peekedLine_ = 1;
  int readLine_ = 1;  // where reading stands
  int line_ = 1;
};

// A token as it may appear in a one-line message: random bytes in a file
// must not break the line or reach the terminal as control codes.
std::string QuotedToken(std::string_view token);

}  // namespace host
