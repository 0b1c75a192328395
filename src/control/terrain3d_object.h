// The 3D control as a COM object, what its class factory hands out: the
// control itself, IDispatch over its dispatch table with _DTerrain3D's type
// information, its property page, and the view state its container reads.
#pragma once

#include "automation/dispatch_object.h"
#include "automation/server_module.h"
#include "control/terrain3d_ctrl_impl.h"
#include "tolvex3d/module.h"

namespace automation {
template <>
struct InterfaceId<ITerrain3DViewState> {
  static constexpr const GUID& value = IID_ITerrain3DViewState;
};
}  // namespace automation

namespace control {

class Terrain3DObject final
    : public automation::DispatchObject<Terrain3DObject, ISpecifyPropertyPages, ITerrain3DViewState, IOleObjectVerbs> {
 public:
  // A new control on the process's services, holding one reference.
  static IUnknown* Create();

  void* DispatchTarget() { return &control_; }
  static const automation::DispatchInvoker& Table();
  static const automation::TypeLibraryData& Library();
  static const GUID& DispatchInterface() { return DIID__DTerrain3D; }

  HRESULT GetPages(CAUUID* pages) override;

  HRESULT GetWindow(std::uint32_t* hwnd) override;
  HRESULT IsFramePending(std::int32_t* pending) override;
  HRESULT GetEyeState(TERRAIN3DEYESTATE* state) override;
  HRESULT GetFrameCount(std::uint32_t* frames) override;

  // Properties, the one verb: a property frame with the control's page.
  HRESULT DoVerb(std::int32_t verb, std::uint32_t parent, std::uint32_t* opened) override;
  HRESULT EnumVerbs(std::uint32_t index, OLEVERB* verb) override;

  Terrain3DCtrlImpl& control() { return control_; }

 private:
  friend class automation::ComObject<Terrain3DObject, IDispatch, ISpecifyPropertyPages, ITerrain3DViewState,
                                     IOleObjectVerbs>;
  explicit Terrain3DObject(const platform::Services& services);
  ~Terrain3DObject();
  HRESULT FillEyeState(TERRAIN3DEYESTATE* state);

  // Holds the object while its control handles a window message.
  class Holder final : public platform::ControlOwner {
   public:
    explicit Holder(Terrain3DObject& object) : object_(object) {}
    void Hold() override { object_.AddRef(); }
    void LetGo() override { object_.Release(); }

   private:
    Terrain3DObject& object_;
  };

  automation::ModuleObjectCount count_;
  Holder holder_{*this};
  Terrain3DCtrlImpl control_;
};

}  // namespace control
