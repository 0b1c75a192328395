/*
 * Shows an object's property pages in a frame window with tabs and OK, Cancel and Apply buttons.
 * Open asks the object for its page classes, makes and connects the pages, sizes the frame to the
 * largest and activates the first. From then on OnDraw paints the frame around the page's picture,
 * and OnLButtonUp applies or closes. Close disconnects and releases the pages, and the frame
 * deletes itself once no hold on its lifetime is left, so code that has called Close must not use
 * the frame again.
 */
#include "automation/property_frame.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "automation/bstr.h"
#include "automation/property_page.h"
#include "platform/device_context.h"
#include "platform/services.h"

namespace automation {

namespace {

// Dialog metrics in pixels, as a property frame lays them out.
constexpr int kMargin = 7;
constexpr int kTabHeight = 21;
constexpr int kTabWidth = 110;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kButtons = 3;
constexpr platform::COLORREF kFace = platform::Rgb(240, 240, 240);
constexpr platform::COLORREF kEdge = platform::Rgb(160, 160, 160);
constexpr platform::COLORREF kText = platform::Rgb(0, 0, 0);
constexpr platform::COLORREF kGreyText = platform::Rgb(160, 160, 160);
constexpr const char* kVerbName = "&Properties...";

// Plain pointers that own nothing. Open adds a frame once its first page is active; Close and the
// destructor take it out.
std::vector<PropertyFrame*>& OpenFrames() {
  static std::vector<PropertyFrame*> frames;
  return frames;
}

// right and bottom lie just outside the rectangle, so the four one-pixel strips stay within it.
void Outline(platform::DeviceContext& dc, const platform::Rect& r, platform::COLORREF colour) {
  const platform::Brush brush{colour};
  dc.FillRect({r.left, r.top, r.right, r.top + 1}, brush);
  dc.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, brush);
  dc.FillRect({r.left, r.top, r.left + 1, r.bottom}, brush);
  dc.FillRect({r.right - 1, r.top, r.right, r.bottom}, brush);
}

std::string Windows1252Of(const OLECHAR* text) {
  if (!text) return {};
  std::u16string_view view(text);
  return Windows1252FromUtf16(view);
}

}  // namespace

// Returns S_OK with the window in frame; after a failure frame holds 0. An object without
// ISpecifyPropertyPages and one that lists no pages both give E_NOINTERFACE.
HRESULT PropertyFrame::Open(IUnknown* object, std::string caption, platform::HWND owner, const PageMaker& makePage,
                            ServerModule& module, platform::HWND* frame) {
  if (!object || !frame) return E_POINTER;
  *frame = 0;
  platform::WindowSystem* windows = platform::WindowSystem::Owner(owner);
  if (!windows) return E_INVALIDARG;
  return NoThrow([&]() -> HRESULT {
    ComPtr<ISpecifyPropertyPages> specify;
    if (object->QueryInterface(&IID_ISpecifyPropertyPages, specify.outVoid()) != S_OK) return E_NOINTERFACE;
    CAUUID ids{};
    if (const HRESULT hr = specify->GetPages(&ids); hr != S_OK) return hr;
    // The array was allocated for the caller, so it is copied and freed here, before the returns
    // further down.
    const std::vector<CLSID> classes(ids.pElems, ids.pElems + ids.cElems);
    CoTaskMemFree(ids.pElems);
    if (classes.empty()) return E_NOINTERFACE;

    std::vector<Page> pages;
    auto letGo = [&pages] {
      for (Page& p : pages) p.page->Release();
    };
    int pageWidth = 0, pageHeight = 0;
    for (const CLSID& id : classes) {
      IPropertyPage* made = nullptr;
      HRESULT hr = makePage(id, &made);
      PROPPAGEINFO info{};
      if (hr == S_OK) hr = made->GetPageInfo(&info);
      // A page needs its object before Activate; Close takes it away again.
      if (hr == S_OK) hr = made->SetObjects(1, &object);
      if (hr != S_OK) {
        // This page is not in the list yet, so letGo would miss it.
        if (made) made->Release();
        CoTaskMemFree(info.pszTitle);
        letGo();
        return hr;
      }
      pages.push_back(Page{made, Windows1252Of(info.pszTitle), 0});
      CoTaskMemFree(info.pszTitle);
      pageWidth = std::max(pageWidth, info.size.cx);
      pageHeight = std::max(pageHeight, info.size.cy);
    }
    // The 2 is the one-pixel edge on either side of the page area. The three buttons need 3 * 75 +
    // 2 * 6 + 2 * 7 = 251 pixels, the least width even for a narrow page.
    const int width = std::max(pageWidth + 2 * kMargin + 2, kButtons * kButtonWidth + (kButtons - 1) * kButtonGap + 2 * kMargin);
    // From the top: margin, tabs, page with its two edges, margin, buttons, margin. A page 200
    // high gives 267, and OnDraw then finds 202 rows for the area, edges included.
    const int height = kMargin + kTabHeight + pageHeight + 2 + kMargin + kButtonHeight + kMargin;
    platform::Services services = platform::ProcessServices();
    // The frame has to live in the same window system as its owner, which need not be the one of
    // the process.
    services.windows = windows;
    PropertyFrame* opened = nullptr;
    try {
      opened = new PropertyFrame(services, module, std::move(caption), std::move(pages), width, height);
    } catch (...) {
      letGo();
      throw;
    }
    // The first page is the active one.
    if (const HRESULT hr = opened->pages_.front().page->Activate(opened->GetSafeHwnd(), 1); hr != S_OK) {
      // The frame owns the pages by now, so Close releases them and, with no message running,
      // deletes the frame; letGo here would release them twice.
      opened->Close();
      return hr;
    }
    // Only this project's own page class can tell its window. For another implementation window
    // stays 0, and OnDraw leaves the area empty.
    if (auto* page = dynamic_cast<PropertyPage*>(opened->pages_.front().page)) opened->pages_.front().window = page->window();
    OpenFrames().push_back(opened);
    windows->InvalidateRect(opened->GetSafeHwnd(), true);
    *frame = opened->GetSafeHwnd();
    return S_OK;
  });
}

PropertyFrame* PropertyFrame::Find(platform::HWND window) {
  for (PropertyFrame* frame : OpenFrames())
    if (frame->GetSafeHwnd() == window && !frame->closed_) return frame;
  return nullptr;
}

PropertyFrame::PropertyFrame(const platform::Services& services, ServerModule& module, std::string caption,
                             std::vector<Page> pages, int width, int height)
    : ControlBase(services, width, height), count_(module), caption_(std::move(caption)), pages_(std::move(pages)) {
  SetOwner(&lifetime_);
}

PropertyFrame::~PropertyFrame() {
  // Members are destroyed before the base class, which would otherwise be left with a pointer to a
  // lifetime_ that is gone.
  SetOwner(nullptr);
  std::erase(OpenFrames(), this);
}

std::vector<std::string> PropertyFrame::pageTitles() const {
  std::vector<std::string> titles;
  for (const Page& p : pages_) titles.push_back(p.title);
  return titles;
}

// Counts from the right edge. In a client area 251 wide, Apply spans 169 to 244, Cancel 88 to 163
// and OK 7 to 82. OnDraw and OnLButtonUp both use this, so a button is hit where it is drawn.
platform::Rect PropertyFrame::ButtonRect(Button button) const {
  const platform::Rect client = services().windows->ClientRect(GetSafeHwnd());
  const int fromRight = button == Button::kApply ? 0 : button == Button::kCancel ? 1 : 2;
  const int right = client.Width() - kMargin - fromRight * (kButtonWidth + kButtonGap);
  const int bottom = client.Height() - kMargin;
  return {right - kButtonWidth, bottom - kButtonHeight, right, bottom};
}

bool PropertyFrame::AnyPageDirty() const {
  // S_OK means dirty; a clean page answers S_FALSE, which is a success code too, so a test for
  // success would not do.
  return std::any_of(pages_.begin(), pages_.end(), [](const Page& p) { return p.page->IsPageDirty() == S_OK; });
}

void PropertyFrame::OnDraw(platform::DeviceContext& dc, const platform::Rect& bounds) {
  dc.FillRect(bounds, platform::Brush{kFace});
  dc.SetBkMode(platform::TRANSPARENT);
  // The tabs, the active one joined to the page's area below it.
  const platform::Rect area{kMargin, kMargin + kTabHeight, bounds.Width() - kMargin, ButtonRect(Button::kOk).top - kMargin};
  Outline(dc, area, kEdge);
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    const int left = kMargin + static_cast<int>(i) * kTabWidth;
    // An inactive tab starts two pixels lower. The bottom reaches one pixel over the area's top
    // edge, and the fill below wipes that stretch for the active tab, so that it opens into the
    // page.
    platform::Rect tab{left, kMargin + (i == active_ ? 0 : 2), left + kTabWidth, kMargin + kTabHeight + 1};
    Outline(dc, tab, kEdge);
    if (i == active_) dc.FillRect({tab.left + 1, tab.bottom - 2, tab.right - 1, tab.bottom}, platform::Brush{kFace});
    dc.SetTextColor(kText);
    dc.DrawText(pages_[i].title.c_str(), -1, &tab, platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
  }
  // The active page's own picture, as its window drew it.
  const platform::HWND pageWindow = pages_[active_].window;
  if (pageWindow != 0) {
    // The page paints first, so that the picture copied below is up to date. The copy stops inside
    // the area's edges when the picture is larger.
    services().windows->SendMessage(pageWindow, platform::WM_PAINT, 0, 0);
    if (const platform::Bitmap* picture = services().windows->Picture(pageWindow)) {
      platform::Bitmap& target = dc.bitmap();
      for (int y = 0; y < picture->height && area.top + 1 + y < area.bottom - 1; ++y)
        for (int x = 0; x < picture->width && area.left + 1 + x < area.right - 1; ++x)
          target.At(area.left + 1 + x, area.top + 1 + y) = picture->At(x, y);
    }
  }
  const bool dirty = AnyPageDirty();
  const std::pair<Button, const char*> buttons[] = {{Button::kOk, "OK"}, {Button::kCancel, "Cancel"}, {Button::kApply, "Apply"}};
  for (const auto& [button, label] : buttons) {
    platform::Rect r = ButtonRect(button);
    Outline(dc, r, kEdge);
    dc.SetTextColor(button == Button::kApply && !dirty ? kGreyText : kText);
    dc.DrawText(label, -1, &r, platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
  }
}

void PropertyFrame::OnLButtonUp(std::uint32_t, platform::Point point) {
  auto inside = [&point](const platform::Rect& r) {
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
  };
  // Nothing may follow Close in these branches that uses the frame. A click on Apply counts only
  // while a page is dirty, as its grey label shows.
  if (inside(ButtonRect(Button::kOk))) {
    ApplyPages();
    Close();
  } else if (inside(ButtonRect(Button::kCancel))) {
    Close();
  } else if (inside(ButtonRect(Button::kApply)) && AnyPageDirty()) {
    ApplyPages();
    // Draws the buttons again, since Apply turns grey once the pages are clean.
    InvalidateControl(false);
  }
}

void PropertyFrame::ApplyPages() {
  for (Page& p : pages_)
    if (p.page->IsPageDirty() == S_OK) p.page->Apply();
}

void PropertyFrame::Close() {
  // A second call must do nothing, or the pages would be released twice.
  if (closed_) return;
  closed_ = true;
  for (Page& p : pages_) {
    // The page gives up its window and then the object before the frame's reference goes, the
    // reverse of the order in Open.
    p.page->Deactivate();
    p.page->SetObjects(0, nullptr);
    p.page->Release();
  }
  pages_.clear();
  std::erase(OpenFrames(), this);
  // Outside a message of its own the frame can go at once.
  lifetime_.Hold();
  // With no other hold this brings the count to 0 and deletes the frame. While a message holds it,
  // the count stays above 0 and the deletion waits for that message's own LetGo.
  lifetime_.LetGo();
}

void PropertyFrame::Lifetime::LetGo() {
  // The frame must have been made with new. This Lifetime is part of it and goes with it, so
  // nothing may be touched after the delete.
  if (--busy_ == 0 && frame_.closed_) delete &frame_;
}

// There is one verb, at index 0; S_FALSE tells an enumerating caller that the list has ended.
HRESULT ControlVerb(std::uint32_t index, OLEVERB* verb) {
  if (!verb) return E_POINTER;
  if (index > 0) return S_FALSE;
  const Bstr name(BstrFromWindows1252(kVerbName));
  // The added 1 takes the terminating NUL along: 14 characters make 15 units.
  const std::size_t bytes = (SysStringLen(name.get()) + 1) * sizeof(OLECHAR);
  auto* copy = static_cast<OLECHAR*>(CoTaskMemAlloc(bytes));
  if (!name.get() || !copy) {
    // Either allocation may be the one that failed; freeing a null copy does nothing.
    CoTaskMemFree(copy);
    return E_OUTOFMEMORY;
  }
  std::memcpy(copy, name.get(), bytes);
  *verb = OLEVERB{OLEIVERB_PROPERTIES, copy, 0, OLEVERBATTRIB_ONCONTAINERMENU};
  return S_OK;
}

}  // namespace automation
