/*
 * Starts a private Xvfb and drives windows on it. The constructor waits for the display number on
 * a pipe, and a non-empty display_ is what marks success, so check ok() before using the other
 * methods. Searches, titles and screenshots run command-line tools through Tool, while CloseWindow
 * speaks Xlib directly. Window ids travel between them as the text xdotool prints.
 */
#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <thread>

#include <X11/Xlib.h>

namespace testing_support {

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

XServer::XServer(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) {
    why_ = "no pipe for Xvfb's display number";
    return;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // -displayfd: Xvfb takes the first free display number and writes it
  // there once it accepts clients.
  server_ = std::make_unique<Subprocess>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten",
                               "tcp", "-noreset"},
      std::vector<std::string>{}, fds[1]);
  // With the parent's write end closed, Xvfb's exit can end the pipe, so read returns 0 instead of
  // waiting out the deadline.
  close(fds[1]);
  std::string number;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  // The number may arrive in pieces; only the newline proves it whole, so "9" is not taken for
  // "99".
  while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) {
      if (!server_->running()) break;
      continue;
    }
    char buffer[16];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    // The error text must be taken before reset destroys the process object.
    why_ = "Xvfb did not start: " + server_->err();
    server_.reset();
    return;
  }
  display_ = ":" + number.substr(0, number.find('\n'));
}

XServer::~XServer() {
  if (server_) server_->Terminate();
}

RunResult XServer::Tool(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) const {
  return Run(argv, {DisplayVariable()}, timeout);
}

std::string XServer::FindWindow(const std::string& titlePattern, std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  // Searches at least once, even with a zero timeout.
  do {
    const RunResult found = Tool({"xdotool", "search", "--name", titlePattern});
    if (found.status == 0 && !found.out.empty()) return found.out.substr(0, found.out.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (Clock::now() < deadline);
  return "";
}

std::string XServer::WindowTitle(const std::string& windowId) const {
  const RunResult name = Tool({"xdotool", "getwindowname", windowId});
  return name.status == 0 ? name.out.substr(0, name.out.find('\n')) : "";
}

bool XServer::Screenshot(const std::string& windowId, const std::string& path) const {
  return Tool({"import", "-window", windowId, "png:" + path}).status == 0;
}

bool XServer::CloseWindow(const std::string& windowId) const {
  Display* connection = XOpenDisplay(display_.c_str());
  if (!connection) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  // stoul reads decimal digits and throws on an empty id, so check FindWindow's result first.
  event.xclient.window = std::stoul(windowId);
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", 0);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", 0));
  event.xclient.data.l[1] = 0;  // CurrentTime
  // With NoEventMask the event goes to the client that created the window.
  const bool sent = XSendEvent(connection, event.xclient.window, 0, NoEventMask, &event) != 0;
  // Closing also flushes the queued event; true means sent, not that the window has closed.
  XCloseDisplay(connection);
  return sent;
}

}  // namespace testing_support
