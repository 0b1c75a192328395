/*
 * Wraps the raster map control as a COM object by supplying its base template with an invoker, a
 * type library and a dispatch interface id. Page and verb calls go on to shared helpers with this
 * class's own ids.
 */
#include "control/raster_map_ctrl.h"

#include "automation/property_frame.h"
#include "automation/property_page.h"
#include "control/property_pages.h"
#include "control/string_table.h"
#include "control/module.h"
#include "control/type_library.h"
#include "platform/services.h"
#include "tolvex3d/module.h"

namespace control {

IUnknown* RasterMapObject::Create() {
  // The cast picks the IUnknown of one base interface, as the object implements several.
  return static_cast<IDispatch*>(new RasterMapObject(platform::ProcessServices()));
}

// count_ is constructed before control_ and destroyed after it, so the module's object count
// covers the control's whole life.
RasterMapObject::RasterMapObject(const platform::Services& services) : count_(TheModule()), control_(services) {}

const automation::DispatchInvoker& RasterMapObject::Table() {
  static const automation::DispatchTable<CRasterMapCtrl> table;
  return table.invoker();
}

const automation::TypeLibraryData& RasterMapObject::Library() { return RasterMapTypeLibrary(); }

const GUID& RasterMapObject::DispatchInterface() { return DIID__DRasterMap; }

HRESULT RasterMapObject::GetPages(CAUUID* pages) { return automation::OnePage(CLSID_RasterMapPropPage, pages); }

HRESULT RasterMapObject::DoVerb(std::int32_t verb, std::uint32_t parent, std::uint32_t* opened) {
  return DoControlVerb(static_cast<IDispatch*>(this), IDS_RASTERMAP, verb, parent, opened);
}

HRESULT RasterMapObject::EnumVerbs(std::uint32_t index, OLEVERB* verb) { return automation::ControlVerb(index, verb); }

}  // namespace control
