#include "platform/sdl/sdl_window_system.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/control_base.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/x11_errors.h"
#include "platform/windows1252.h"

namespace platform {

namespace {

// The drivers that show windows to a person, in SDL's own order; Wayland
// only where a compositor is announced, as its library complains on
// standard error otherwise.
std::string DisplayDrivers() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return wayland && *wayland ? "x11,wayland,KMSDRM" : "x11,KMSDRM";
}

bool Inside(int x, int y, int left, int top, const Bitmap& picture) {
  return x >= left && y >= top && x < left + picture.width && y < top + picture.height;
}

// Copies picture into rows of 32-bit pixels at (left, top), clipped.
void Blit(const Bitmap& picture, int left, int top, std::uint8_t* rows, int pitch, int width, int height) {
  const int x0 = std::max(left, 0), x1 = std::min(left + picture.width, width);
  if (x0 >= x1) return;
  for (int y = std::max(top, 0); y < std::min(top + picture.height, height); ++y) {
    const std::uint32_t* from = &picture.At(x0 - left, y - top);
    std::memcpy(rows + static_cast<std::ptrdiff_t>(y) * pitch + x0 * 4, from, static_cast<std::size_t>(x1 - x0) * 4);
  }
}

bool DriverWaits() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

SDL_MessageBoxFlags MessageBoxKind(std::uint32_t flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}

}  // namespace

std::unique_ptr<SdlWindowSystem> SdlWindowSystem::Open(std::string* error, TickSource ticks) {
  // Ctrl-C ends the program as it always does, not through a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Windows sends mouse messages only over the window unless it captures
  // the mouse, and the control does not.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // Windows are drawn in software, straight to the window system: SDL's
  // accelerated framebuffer would make an OpenGL context of its own on this
  // thread, where the graphics module's context must stay current.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SDL_VIDEODRIVER, when set, takes precedence over this hint.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, DisplayDrivers().c_str());
  // Closing a window must not end the program through an X error.
  SurviveEventsSentToGoneWindows();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  return std::unique_ptr<SdlWindowSystem>(new SdlWindowSystem(std::move(ticks)));
}

SdlWindowSystem::SdlWindowSystem(TickSource ticks) : ticks_(std::move(ticks)), sdlWaits_(DriverWaits()) {}

SdlWindowSystem::~SdlWindowSystem() {
  for (auto& entry : tops_) DestroyTop(entry.second);
  tops_.clear();
  SDL_Quit();
}

HWND SdlWindowSystem::CreateTopLevelWindow(WindowProcedure* procedure, const std::string& title, int width,
                                           int height) {
  calledSdl_ = true;
  SDL_Window* window = SDL_CreateWindow(Windows1252ToUtf8(title).c_str(), SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_RESIZABLE);
  if (!window) {
    lastError_ = SDL_GetError();
    return 0;
  }
  // Software rendering keeps SDL away from OpenGL, whose current context
  // belongs to the graphics module.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    lastError_ = SDL_GetError();
    SDL_DestroyWindow(window);
    return 0;
  }
  if (!xDisplay_) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) xDisplay_ = info.info.x11.display;
  }
  const HWND hwnd = CreateWindow(procedure, width, height);
  TopLevel& top = tops_[hwnd];
  top.window = window;
  top.renderer = renderer;
  return hwnd;
}

bool SdlWindowSystem::Embed(HWND child, HWND parent, int x, int y) {
  calledSdl_ = true;
  TopLevel* top = FindTop(parent);
  if (!top || !IsWindow(child) || FindTop(child)) return false;
  for (auto& entry : tops_) std::erase_if(entry.second.children, [child](const Child& c) { return c.hwnd == child; });
  top->children.push_back(Child{child, x, y});
  top->dirty = true;
  return true;
}

void SdlWindowSystem::SetWindowText(HWND topLevel, const std::string& text) {
  calledSdl_ = true;
  if (TopLevel* top = FindTop(topLevel)) SDL_SetWindowTitle(top->window, Windows1252ToUtf8(text).c_str());
}

std::uint32_t SdlWindowSystem::SdlWindowId(HWND topLevel) const {
  const auto it = tops_.find(topLevel);
  return it == tops_.end() ? 0 : SDL_GetWindowID(it->second.window);
}

bool SdlWindowSystem::ShowMessageBox(const std::string& text, const std::string& caption, std::uint32_t flags) {
  calledSdl_ = true;
  TopLevel* owner = FindTop(ForegroundWindow());
  return SDL_ShowSimpleMessageBox(MessageBoxKind(flags), Windows1252ToUtf8(caption).c_str(),
                                  Windows1252ToUtf8(text).c_str(), owner ? owner->window : nullptr) == 0;
}

void SdlWindowSystem::DestroyWindow(HWND hwnd) {
  calledSdl_ = true;
  const auto it = tops_.find(hwnd);
  if (it != tops_.end()) {
    DestroyTop(it->second);
    tops_.erase(it);
  }
  for (auto& entry : tops_) {
    std::erase_if(entry.second.children, [hwnd](const Child& c) { return c.hwnd == hwnd; });
    if (entry.second.focusChild == hwnd) entry.second.focusChild = 0;
  }
  WindowSystem::DestroyWindow(hwnd);
}

void SdlWindowSystem::PictureChanged(HWND hwnd) {
  for (auto& [topHwnd, top] : tops_) {
    if (topHwnd == hwnd ||
        std::any_of(top.children.begin(), top.children.end(), [hwnd](const Child& c) { return c.hwnd == hwnd; })) {
      top.dirty = true;
    }
  }
}

std::int64_t SdlWindowSystem::Now() const {
  return ticks_ ? ticks_() : static_cast<std::int64_t>(SDL_GetTicks64());
}

int SdlWindowSystem::WaitTimeout() const {
  if (HasPendingWork()) return 0;
  const std::optional<std::int64_t> due = NextTimerWake();
  if (!due) return -1;
  return static_cast<int>(std::clamp<std::int64_t>(*due - Now(), 0, INT_MAX));
}

void SdlWindowSystem::Turn(int maxWaitMs) {
  ++turns_;
  int timeout = WaitTimeout();
  if (maxWaitMs >= 0 && (timeout < 0 || timeout > maxWaitMs)) timeout = maxWaitMs;
  SDL_Event event;
  if (WaitForInput(timeout) && SDL_WaitEventTimeout(&event, xDisplay_ || !sdlWaits_ ? 0 : timeout)) {
    Translate(event);
    while (SDL_PollEvent(&event)) Translate(event);
  }
  DeliverDue();
  ShowChanged();
}

bool SdlWindowSystem::WaitInSteps(int timeoutMs) {
  // Sleeps first, then looks: one look a step, as SDL's look is most of
  // what a wake costs here besides the kernel's. Input that came during the
  // turn before is read as the sleep ends, still before the tick it ends
  // for.
  const std::int64_t step = kMinimumTimerPeriodMs;
  const std::uint64_t start = SDL_GetTicks64();
  for (;;) {
    const std::int64_t elapsed = static_cast<std::int64_t>(SDL_GetTicks64() - start);
    const std::int64_t left = timeoutMs < 0 ? step : timeoutMs - elapsed;
    if (left > 0) SDL_Delay(static_cast<std::uint32_t>(std::min(left, step)));
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    if (left <= step && timeoutMs >= 0) return false;
  }
}

bool SdlWindowSystem::WaitForInput(int timeoutMs) {
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
  if (!xDisplay_) return sdlWaits_ || WaitInSteps(timeoutMs);
  Display* display = static_cast<Display*>(xDisplay_);
  // Events that a call into SDL read off the connection (a picture's sync
  // reads its reply) wait in Xlib's or xcb's queue and never show on the
  // socket: after such calls, flush what is buffered and move them all into
  // Xlib's queue (two reads of the connection). A turn that only ticked
  // made none, and Xlib's queue is all there is to look at.
  const int mode = calledSdl_ ? QueuedAfterFlush : QueuedAlready;
  calledSdl_ = false;
  if (XEventsQueued(display, mode) > 0) return true;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  return poll(&connection, 1, timeoutMs) != 0;
}

int SdlWindowSystem::Run() {
  while (!quitPosted_) Turn();
  return exitCode_;
}

void SdlWindowSystem::PostQuitMessage(int exitCode) {
  if (quitPosted_) return;
  quitPosted_ = true;
  exitCode_ = exitCode;
}

void SdlWindowSystem::Translate(const SDL_Event& event) {
  calledSdl_ = true;
  switch (event.type) {
    case SDL_WINDOWEVENT: {
      const HWND hwnd = FromSdlId(event.window.windowID);
      if (TopLevel* top = FindTop(hwnd)) TranslateWindowEvent(hwnd, *top, event);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int vk = VirtualKeyFromSdl(event.key.keysym.sym);
      const int scancode = event.key.keysym.scancode;
      if (event.type == SDL_KEYDOWN) {
        keyboard_.KeyDown(scancode, vk);
      } else {
        keyboard_.KeyUp(scancode);
      }
      const HWND hwnd = FromSdlId(event.key.windowID);
      if (vk == 0 || !FindTop(hwnd)) break;
      const bool wasDown = event.type == SDL_KEYUP || event.key.repeat != 0;
      SendMessage(hwnd, event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk),
                  wasDown ? kKeyWasDown : 0);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT) break;
      const HWND hwnd = FromSdlId(event.button.windowID);
      TopLevel* top = FindTop(hwnd);
      if (!top) break;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      TranslateButton(hwnd, *top, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, event.button.x, event.button.y,
                      down ? MK_LBUTTON : 0);
      break;
    }
    case SDL_MOUSEMOTION: {
      const HWND hwnd = FromSdlId(event.motion.windowID);
      TopLevel* top = FindTop(hwnd);
      if (!top) break;
      TranslateButton(hwnd, *top, WM_MOUSEMOVE, event.motion.x, event.motion.y,
                      (event.motion.state & SDL_BUTTON_LMASK) ? MK_LBUTTON : 0);
      break;
    }
    default:
      // SDL_QUIT among them: every window's close has come as WM_CLOSE.
      break;
  }
}

void SdlWindowSystem::TranslateWindowEvent(HWND hwnd, TopLevel& top, const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
      // As a window manager gives a new window the focus; a display without
      // one (Xvfb) would otherwise leave the keyboard elsewhere.
      SDL_SetWindowInputFocus(top.window);
      top.dirty = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      top.dirty = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      const int width = event.window.data1, height = event.window.data2;
      if (ClientRect(hwnd) == Rect{0, 0, width, height}) break;
      top.dirty = true;
      Resize(hwnd, width, height);
      SendMessage(hwnd, WM_SIZE, 0, MakePointParam(width, height));
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
      HWND focus = top.focusChild;
      if (!focus && !top.children.empty()) focus = top.children.front().hwnd;
      SetForegroundWindow(hwnd);
      SetFocus(focus ? focus : hwnd);
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST:
      keyboard_.ReleaseAll();
      SetFocus(0);
      if (ForegroundWindow() == hwnd) SetForegroundWindow(0);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      SendMessage(hwnd, WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

void SdlWindowSystem::TranslateButton(HWND hwnd, TopLevel& top, std::uint32_t message, int x, int y,
                                      std::uint32_t flags) {
  const Bitmap* frame = Picture(hwnd);
  if (!frame || !Inside(x, y, 0, 0, *frame)) return;
  HWND target = hwnd;
  int left = 0, topEdge = 0;
  for (auto it = top.children.rbegin(); it != top.children.rend(); ++it) {
    const Bitmap* picture = Picture(it->hwnd);
    if (picture && Inside(x, y, it->x, it->y, *picture)) {
      target = it->hwnd;
      left = it->x;
      topEdge = it->y;
      break;
    }
  }
  if (message == WM_LBUTTONDOWN) {
    if (target != hwnd) top.focusChild = target;
    SetFocus(target);
  }
  SendMessage(target, message, flags, MakePointParam(x - left, y - topEdge));
}

HWND SdlWindowSystem::FromSdlId(std::uint32_t windowId) const {
  for (const auto& [hwnd, top] : tops_)
    if (SDL_GetWindowID(top.window) == windowId) return hwnd;
  return 0;
}

SdlWindowSystem::TopLevel* SdlWindowSystem::FindTop(HWND hwnd) {
  const auto it = tops_.find(hwnd);
  return it == tops_.end() ? nullptr : &it->second;
}

void SdlWindowSystem::Show(TopLevel& top, HWND hwnd) {
  calledSdl_ = true;
  const Bitmap* frame = Picture(hwnd);
  if (!frame || frame->width <= 0 || frame->height <= 0) return;
  const int width = frame->width, height = frame->height;
  if (!top.texture || top.textureWidth != width || top.textureHeight != height) {
    if (top.texture) SDL_DestroyTexture(top.texture);
    // The top byte is ignored: pictures carry no meaningful alpha.
    top.texture = SDL_CreateTexture(top.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    top.textureWidth = top.texture ? width : 0;
    top.textureHeight = top.texture ? height : 0;
    if (!top.texture) return;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(top.texture, nullptr, &pixels, &pitch) != 0) return;
  auto* rows = static_cast<std::uint8_t*>(pixels);
  Blit(*frame, 0, 0, rows, pitch, width, height);
  for (const Child& child : top.children)
    if (const Bitmap* picture = Picture(child.hwnd)) Blit(*picture, child.x, child.y, rows, pitch, width, height);
  SDL_UnlockTexture(top.texture);
  SDL_RenderCopy(top.renderer, top.texture, nullptr, nullptr);
  SDL_RenderPresent(top.renderer);
}

void SdlWindowSystem::ShowChanged() {
  for (auto& [hwnd, top] : tops_) {
    if (!top.dirty) continue;
    top.dirty = false;
    Show(top, hwnd);
  }
}

void SdlWindowSystem::DestroyTop(TopLevel& top) {
  if (top.texture) SDL_DestroyTexture(top.texture);
  if (top.renderer) SDL_DestroyRenderer(top.renderer);
  if (top.window) SDL_DestroyWindow(top.window);
  top = TopLevel{};
}

}  // namespace platform
