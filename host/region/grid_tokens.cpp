/*
 * Cuts input into whitespace-separated tokens and counts lines. Next and Peek both get tokens
 * through Read, which consumes rest_, a view of the caller's text or of block_, and calls Refill
 * when it runs empty. Peek parks its token in peeked_, where the following Next collects it.
 */
#include "region/grid_tokens.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include <unistd.h>

#include "platform/printable_text.h"
#include "region/grid_error.h"

namespace host {

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

GridTokens::GridTokens(std::string_view text, std::string name) : name_(std::move(name)), rest_(text) {}

GridTokens::GridTokens(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

bool GridTokens::Refill() {
  if (fd_ < 0) return false;
  // Read calls this only when rest_ is empty, since the new bytes overwrite what it views.
  block_.resize(kBlockSize);
  while (true) {
    const ssize_t n = ::read(fd_, block_.data(), block_.size());
    if (n > 0) {
      rest_ = std::string_view(block_.data(), static_cast<std::size_t>(n));
      return true;
    }
    if (n == 0) {
      // Nothing more is asked of the descriptor once it has ended.
      fd_ = -1;
      return false;
    }
    if (errno != EINTR) {
      throw GridError(name_ + ": cannot read the grid file: " + std::strerror(errno));
    }
  }
}

bool GridTokens::Read(std::string& token) {
  token.clear();
  while (true) {
    if (rest_.empty() && !Refill()) return false;
    std::size_t i = 0;
    for (; i < rest_.size() && IsSpace(rest_[i]); ++i)
      if (rest_[i] == '\n') ++readLine_;
    rest_.remove_prefix(i);
    if (!rest_.empty()) break;
  }
  while (true) {
    std::size_t i = 0;
    while (i < rest_.size() && !IsSpace(rest_[i])) ++i;
    // With 60 bytes held and a run of 10, four more are kept for the message and the token is
    // refused; exactly 64 bytes pass.
    if (token.size() + i > kLongestToken) {
      token.append(rest_.substr(0, kLongestToken - token.size()));
      throw GridError(name_ + ":" + std::to_string(readLine_) + ": " + QuotedToken(token) +
                      " is longer than any word of a grid (more than " + std::to_string(kLongestToken) + " bytes)");
    }
    token.append(rest_.substr(0, i));
    rest_.remove_prefix(i);
    // Bytes left mean whitespace ended the token; none left means the block did, so "ab" at its
    // end joins "cd" from the next.
    if (!rest_.empty() || !Refill()) return true;
  }
}

bool GridTokens::Next(std::string_view& token) {
  if (hasPeeked_) {
    hasPeeked_ = false;
    token_.swap(peeked_);
    line_ = peekedLine_;
  } else {
    const bool found = Read(token_);
    // The newline after a token is still unread, so this is the token's own line.
    line_ = readLine_;
    if (!found) return false;
  }
  token = token_;
  return true;
}

bool GridTokens::Peek(std::string_view& token) {
  if (!hasPeeked_) {
    if (!Read(peeked_)) return false;
    hasPeeked_ = true;
    peekedLine_ = readLine_;
  }
  token = peeked_;
  return true;
}

std::string QuotedToken(std::string_view token) {
  constexpr std::size_t kLongest = 24;
  // A grid is ASCII: any other byte is damage, and shown as its value.
  std::string out = "'" + platform::PrintableText(token.substr(0, kLongest), platform::NonAscii::kEscaped);
  if (token.size() > kLongest) out += "...";
  return out + "'";
}

}  // namespace host
