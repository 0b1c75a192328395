/*
 * Gives each property page its title, its window and the objects it shows. SetObjects swaps the
 * references the page holds; Activate builds a window from the dialog template in the parent's
 * window system, and Deactivate destroys it. Page size and item places both go through
 * DialogUnitsToPixels, so the size a page reports matches the window it makes.
 */
#include "automation/property_page.h"

#include <cstring>
#include <new>

#include "automation/bstr.h"
#include "platform/device_context.h"
#include "platform/services.h"

namespace automation {

namespace {

constexpr std::int32_t kBaseUnitX = 6;
constexpr std::int32_t kBaseUnitY = 13;
// The face colour of dialogs and buttons.
constexpr platform::COLORREF kDialogFace = platform::Rgb(240, 240, 240);

}  // namespace

// Multiplies before dividing, so that only the final quotient is truncated: x = 3 gives 18 / 4 =
// 4, where dividing first would give 3. Position and size are rounded apart, so a size in pixels
// does not depend on where the item stands.
platform::Rect DialogUnitsToPixels(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  const std::int32_t left = x * kBaseUnitX / 4;
  const std::int32_t top = y * kBaseUnitY / 8;
  return platform::Rect{left, top, left + width * kBaseUnitX / 4, top + height * kBaseUnitY / 8};
}

PropertyPageWindow::PropertyPageWindow(const platform::Services& services, const DialogTemplate& dialog)
    : ControlBase(services, DialogUnitsToPixels(0, 0, dialog.width, dialog.height).Width(),
                  DialogUnitsToPixels(0, 0, dialog.width, dialog.height).Height()),
      dialog_(dialog) {}

void PropertyPageWindow::OnDraw(platform::DeviceContext& dc, const platform::Rect& bounds) {
  dc.FillRect(bounds, platform::Brush{kDialogFace});
  dc.SetBkMode(platform::TRANSPARENT);
  for (const DialogItem& item : dialog_.items) {
    platform::Rect r = DialogUnitsToPixels(item.x, item.y, item.width, item.height);
    dc.DrawText(item.text.c_str(), -1, &r, platform::DT_LEFT | platform::DT_WORDBREAK);
  }
}

PropertyPage::PropertyPage(ServerModule& module, std::string caption, const DialogTemplate& dialog)
    : count_(module), caption_(std::move(caption)), dialog_(dialog) {}

PropertyPage::~PropertyPage() { ReleaseObjects(); }

void PropertyPage::ReleaseObjects() {
  for (IUnknown* object : objects_) object->Release();
  objects_.clear();
}

HRESULT PropertyPage::SetObjects(std::uint32_t count, IUnknown** objects) {
  // A count of zero is accepted with a null array and just empties the list.
  if (count > 0 && !objects) return E_POINTER;
  for (std::uint32_t i = 0; i < count; ++i)
    if (!objects[i]) return E_POINTER;
  // Room for the old and the new pointers is taken while the old list is still intact, so running
  // out of memory leaves the page as it was. Clearing keeps the capacity, so the push_backs below
  // do not allocate.
  try {
    objects_.reserve(objects_.size() + count);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  ReleaseObjects();
  for (std::uint32_t i = 0; i < count; ++i) {
    objects[i]->AddRef();
    objects_.push_back(objects[i]);
  }
  return S_OK;
}

HRESULT PropertyPage::Activate(std::uint32_t parent, std::int32_t) {
  platform::WindowSystem* windows = platform::WindowSystem::Owner(parent);
  if (!windows) return E_INVALIDARG;
  // A copy of the process's services, so only this page's window goes to the parent's window
  // system.
  platform::Services services = platform::ProcessServices();
  services.windows = windows;
  try {
    window_ = std::make_unique<PropertyPageWindow>(services, dialog_);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  windows->InvalidateRect(window_->GetSafeHwnd(), true);
  return S_OK;
}

HRESULT PropertyPage::Deactivate() {
  window_.reset();
  return S_OK;
}

HRESULT PropertyPage::GetPageInfo(PROPPAGEINFO* info) {
  if (!info) return E_POINTER;
  const Bstr title(BstrFromWindows1252(caption_));
  const std::size_t bytes = (SysStringLen(title.get()) + 1) * sizeof(OLECHAR);
  auto* copy = static_cast<OLECHAR*>(CoTaskMemAlloc(bytes));
  // Either allocation may have failed; info is still untouched here, and the copy, if made, is let
  // go.
  if (!title.get() || !copy) {
    CoTaskMemFree(copy);
    return E_OUTOFMEMORY;
  }
  std::memcpy(copy, title.get(), bytes);
  const platform::Rect size = DialogUnitsToPixels(0, 0, dialog_.width, dialog_.height);
  info->cb = sizeof(PROPPAGEINFO);
  info->pszTitle = copy;
  info->size = SIZE32{size.Width(), size.Height()};
  return S_OK;
}

HRESULT OnePage(const CLSID& page, CAUUID* pages) {
  if (!pages) return E_POINTER;
  // Set before the allocation, so a failure hands out a count of zero with a null pointer.
  pages->cElems = 0;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
  if (!pages->pElems) return E_OUTOFMEMORY;
  pages->pElems[0] = page;
  pages->cElems = 1;
  return S_OK;
}

}  // namespace automation
