// A property page as the control framework builds one from its dialog
// template: the page's caption, and a window laid out from the template
// when a property frame activates it. The pages of this module hold no
// input controls, so nothing on them is ever dirty and Apply changes no
// property of the objects they show.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "automation/automation_api.h"
#include "automation/com_object.h"
#include "automation/server_module.h"
#include "platform/control_base.h"
#include "tolvex3d/automation.h"

namespace automation {

// One control of a dialog, in dialog units.
struct TOLVEX_AUTOMATION_API DialogItem {
  enum class Kind { StaticText };
  Kind kind = Kind::StaticText;
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  std::string text;  // Windows-1252
};

struct TOLVEX_AUTOMATION_API DialogTemplate {
  std::int32_t id = 0;
  std::int32_t width = 0, height = 0;  // dialog units
  std::string title;                   // empty: none
  bool child = true;
  std::string fontName = "MS Sans Serif";
  std::int32_t fontPoints = 8;
  std::vector<DialogItem> items;
};

// Dialog units to pixels for the template font: a horizontal unit is a
// quarter, a vertical one an eighth of the font's base cell (6 x 13 pixels
// for MS Sans Serif 8 pt on a 96 dpi screen).
TOLVEX_AUTOMATION_API platform::Rect DialogUnitsToPixels(std::int32_t x, std::int32_t y, std::int32_t width,
                                                         std::int32_t height);

// The window of an active page: dialog background with its static texts.
class TOLVEX_AUTOMATION_API PropertyPageWindow final : public platform::ControlBase {
 public:
  PropertyPageWindow(const platform::Services& services, const DialogTemplate& dialog);

 protected:
  void OnDraw(platform::DeviceContext& dc, const platform::Rect& bounds) override;

 private:
  const DialogTemplate& dialog_;
};

class TOLVEX_AUTOMATION_API PropertyPage final : public ComObject<PropertyPage, IPropertyPage> {
 public:
  // caption is Windows-1252; module counts the page while it lives; dialog
  // must outlive the page.
  PropertyPage(ServerModule& module, std::string caption, const DialogTemplate& dialog);

  HRESULT SetObjects(std::uint32_t count, IUnknown** objects) override;
  HRESULT Activate(std::uint32_t parent, std::int32_t modal) override;
  HRESULT Deactivate() override;
  HRESULT GetPageInfo(PROPPAGEINFO* info) override;
  HRESULT IsPageDirty() override { return S_FALSE; }
  // The page's data exchange has only its closing step: nothing to apply.
  HRESULT Apply() override { return S_OK; }

  // The page's window while active, else 0.
  platform::HWND window() const { return window_ ? window_->GetSafeHwnd() : 0; }
  std::size_t objectCount() const { return objects_.size(); }

 private:
  friend class ComObject<PropertyPage, IPropertyPage>;
  ~PropertyPage();
  void ReleaseObjects();

  ModuleObjectCount count_;
  std::string caption_;
  const DialogTemplate& dialog_;
  std::vector<IUnknown*> objects_;
  std::unique_ptr<PropertyPageWindow> window_;
};

// What ISpecifyPropertyPages::GetPages hands out for an object with one
// page: the page's class id in task memory.
TOLVEX_AUTOMATION_API HRESULT OnePage(const CLSID& page, CAUUID* pages);

}  // namespace automation
