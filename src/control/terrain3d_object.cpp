/*
 * Answers the calls a container makes on the 3D control by turning each into a query on the
 * embedded control or a call to a shared automation helper. Creation hands the control a holder
 * that keeps this object referenced while window messages are handled, and destruction takes it
 * away first. The view-state getters reject a null pointer, then copy values out of the control;
 * the eye state also runs host code, so that path holds its own reference.
 */
#include "control/terrain3d_object.h"

#include "automation/property_frame.h"
#include "automation/property_page.h"
#include "control/module.h"
#include "control/module_globals.h"
#include "control/property_pages.h"
#include "control/string_table.h"
#include "control/terrain3d_dispatch.h"
#include "control/type_library.h"
#include "platform/services.h"

namespace control {

// Several base interfaces derive from IUnknown, so a direct conversion would be ambiguous; going
// through IDispatch picks one.
IUnknown* Terrain3DObject::Create() {
  return static_cast<IDispatch*>(new Terrain3DObject(platform::ProcessServices()));
}

Terrain3DObject::Terrain3DObject(const platform::Services& services) : count_(TheModule()), control_(services) {
  control_.SetOwner(&holder_);
}

// Messages the window's end brings are no reason to hold the object again.
Terrain3DObject::~Terrain3DObject() { control_.SetOwner(nullptr); }

const automation::DispatchInvoker& Terrain3DObject::Table() { return Terrain3DDispatchTable().invoker(); }

const automation::TypeLibraryData& Terrain3DObject::Library() { return RasterMapTypeLibrary(); }

HRESULT Terrain3DObject::GetPages(CAUUID* pages) { return automation::OnePage(CLSID_Terrain3DPropPage, pages); }

HRESULT Terrain3DObject::DoVerb(std::int32_t verb, std::uint32_t parent, std::uint32_t* opened) {
  return DoControlVerb(static_cast<IDispatch*>(this), IDS_TERRAIN3D, verb, parent, opened);
}

HRESULT Terrain3DObject::EnumVerbs(std::uint32_t index, OLEVERB* verb) { return automation::ControlVerb(index, verb); }

HRESULT Terrain3DObject::GetWindow(std::uint32_t* hwnd) {
  if (!hwnd) return E_POINTER;
  *hwnd = control_.GetSafeHwnd();
  return S_OK;
}

HRESULT Terrain3DObject::IsFramePending(std::int32_t* pending) {
  if (!pending) return E_POINTER;
  *pending = control_.FramePending() ? 1 : 0;
  return S_OK;
}

HRESULT Terrain3DObject::GetEyeState(TERRAIN3DEYESTATE* state) {
  if (!state) return E_POINTER;
  // The ground comes from the host's callback, which may throw, or drop
  // the host's last reference.
  AddRef();
  // The result is kept in a local because the Release that follows may destroy this object; no
  // member may be touched after it.
  const HRESULT hr = automation::NoThrow([&] { return FillEyeState(state); });
  Release();
  return hr;
}

// Position and height are written before the ground callback runs, so if that throws, the caller
// gets a failure code and a partly filled record.
HRESULT Terrain3DObject::FillEyeState(TERRAIN3DEYESTATE* state) {
  const navigation::CameraState& eye = control_.Camera().State();
  state->x = eye.EyeX;
  state->y = eye.EyeY;
  state->height = eye.EyeHeight;
  state->ground = Callbacks().GroundHeight(eye.EyeX, eye.EyeY);
  state->bearing = eye.EyeHor;
  state->pitch = eye.EyeVert;
  state->moveMode = control_.KeyCommands().MoveMode;
  state->walking = control_.Walk().Walking ? 1 : 0;
  state->walked = control_.Walk().WalkLengthDone;
  return S_OK;
}

HRESULT Terrain3DObject::GetFrameCount(std::uint32_t* frames) {
  if (!frames) return E_POINTER;
  *frames = static_cast<std::uint32_t>(control_.Stats().framesDrawn);
  return S_OK;
}

}  // namespace control
