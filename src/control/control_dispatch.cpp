/*
 * Wraps an existing control in an IDispatch. The dispatch table, type library and interface GUID
 * are those of Terrain3DObject, while the calls are aimed at the control's implementation object.
 * Only a reference to it is held, so the control must outlive the dispatch.
 */
#include "automation/dispatch_object.h"
#include "automation/server_module.h"
#include "control/module.h"
#include "control/terrain3d_ctrl.h"
#include "control/terrain3d_ctrl_impl.h"
#include "control/terrain3d_object.h"

namespace control {

namespace {

// The class factory's dispatch over a control it does not own.
class ControlDispatch final : public automation::DispatchObject<ControlDispatch> {
 public:
  explicit ControlDispatch(Terrain3DCtrlImpl& control) : count_(TheModule()), control_(control) {}

  void* DispatchTarget() { return &control_; }
  static const automation::DispatchInvoker& Table() { return Terrain3DObject::Table(); }
  static const automation::TypeLibraryData& Library() { return Terrain3DObject::Library(); }
  static const GUID& DispatchInterface() { return Terrain3DObject::DispatchInterface(); }

 private:
  // The destructor is private, so outside code cannot delete the object directly; the base class
  // needs this friendship to destroy it.
  friend class automation::ComObject<ControlDispatch, IDispatch>;
  ~ControlDispatch() = default;

  automation::ModuleObjectCount count_;
  Terrain3DCtrlImpl& control_;
};

}  // namespace

IDispatch* NewDispatch(CTerrain3DCtrl& control) { return new ControlDispatch(ImplOf(control)); }

}  // namespace control
