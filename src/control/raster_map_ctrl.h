// CRasterMapCtrl: the module's second control class. It draws nothing of
// its own, keeps no properties, and its dispatch and event tables are
// empty: AboutBox, which its type information lists, finds no entry.
#pragma once

#include "automation/dispatch_object.h"
#include "automation/server_module.h"
#include "platform/control_base.h"

namespace control {

class CRasterMapCtrl : public platform::ControlBase {
 public:
  explicit CRasterMapCtrl(const platform::Services& services) : ControlBase(services) {}
};

// The control as a COM object: IDispatch over the empty table, with
// _DRasterMap's type information, and its property page.
class RasterMapObject final : public automation::DispatchObject<RasterMapObject, ISpecifyPropertyPages, IOleObjectVerbs> {
 public:
  // A new control on the process's services, holding one reference.
  static IUnknown* Create();

  void* DispatchTarget() { return &control_; }
  static const automation::DispatchInvoker& Table();
  static const automation::TypeLibraryData& Library();
  static const GUID& DispatchInterface();

  HRESULT GetPages(CAUUID* pages) override;
  // Properties, the one verb: a property frame with the control's page.
  HRESULT DoVerb(std::int32_t verb, std::uint32_t parent, std::uint32_t* opened) override;
  HRESULT EnumVerbs(std::uint32_t index, OLEVERB* verb) override;

  CRasterMapCtrl& control() { return control_; }

 private:
  friend class automation::ComObject<RasterMapObject, IDispatch, ISpecifyPropertyPages, IOleObjectVerbs>;
  explicit RasterMapObject(const platform::Services& services);
  ~RasterMapObject() = default;

  automation::ModuleObjectCount count_;
  CRasterMapCtrl control_;
};

}  // namespace control
