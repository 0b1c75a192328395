// The property frame a control's Properties verb opens: one window holding
// the property pages the object names (ISpecifyPropertyPages), a tab for
// each page's title above the active page, and OK, Cancel and Apply below
// it. The window system has no child windows, so the frame shows its
// active page's window by drawing that window's picture into its own.
//
// The frame is modeless: the loop goes on while it is open, and it lives
// until OK (which applies every page first) or Cancel closes it. Apply applies the pages and stays open; it
// is greyed while no page is dirty. The frame holds the object, through its
// pages, while it is open.
//
// Single-threaded: runs on the window thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/automation_api.h"
#include "automation/com_object.h"
#include "automation/server_module.h"
#include "platform/control_base.h"
#include "tolvex3d/automation.h"

namespace automation {

class TOLVEX_AUTOMATION_API PropertyFrame final : public platform::ControlBase {
 public:
  // Makes the page of a class id, holding one reference.
  using PageMaker = std::function<HRESULT(const CLSID& page, IPropertyPage** made)>;

  // Opens a frame titled caption (Windows-1252) over object's pages, in
  // the window system of owner, counted by module while it is open; *frame
  // receives its window. E_INVALIDARG when owner is no window, E_NOINTERFACE
  // when object names no pages, or what making, showing or activating a
  // page failed with (nothing stays open then).
  static HRESULT Open(IUnknown* object, std::string caption, platform::HWND owner, const PageMaker& makePage,
                      ServerModule& module, platform::HWND* frame);
  // The open frame of that window; null for another window.
  static PropertyFrame* Find(platform::HWND window);

  const std::string& caption() const { return caption_; }
  std::vector<std::string> pageTitles() const;
  // The buttons' places in the frame's window, for a click.
  enum class Button { kOk, kCancel, kApply };
  platform::Rect ButtonRect(Button button) const;

 protected:
  void OnDraw(platform::DeviceContext& dc, const platform::Rect& bounds) override;
  void OnLButtonUp(std::uint32_t flags, platform::Point point) override;

 private:
  struct Page {
    IPropertyPage* page = nullptr;  // one reference
    std::string title;              // Windows-1252
    platform::HWND window = 0;      // while active
  };

  PropertyFrame(const platform::Services& services, ServerModule& module, std::string caption,
                std::vector<Page> pages, int width, int height);
  ~PropertyFrame() override;
  void ApplyPages();
  bool AnyPageDirty() const;
  // Ends the frame: the pages deactivated and let go. The frame goes once
  // the message it handles is done.
  void Close();

  // Keeps the frame while it handles a message, and lets it go after the
  // message that closed it.
  class Lifetime final : public platform::ControlOwner {
   public:
    explicit Lifetime(PropertyFrame& frame) : frame_(frame) {}
    void Hold() override { ++busy_; }
    void LetGo() override;

   private:
    PropertyFrame& frame_;
    int busy_ = 0;
  };

  ModuleObjectCount count_;
  std::string caption_;
  std::vector<Page> pages_;
  std::size_t active_ = 0;
  bool closed_ = false;
  Lifetime lifetime_{*this};
};

// The verbs of the module's controls: Properties alone, "&Properties...",
// enabled and on the container's menu. S_FALSE past it.
TOLVEX_AUTOMATION_API HRESULT ControlVerb(std::uint32_t index, OLEVERB* verb);

}  // namespace automation
