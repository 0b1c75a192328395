// The two property pages of the module, each with its dialog template (one
// static text, no input control) and its caption.
#pragma once

#include "automation/property_page.h"

namespace control {

struct CRasterMapPropPage {
  static constexpr std::int32_t kDialog = 201;
  static const automation::DialogTemplate& Dialog();
  // A new page holding one reference.
  static IUnknown* Create();
};

// What a control's IOleObjectVerbs::DoVerb does: OLEIVERB_PROPERTIES opens
// a property frame over object's pages, titled by its type name (a string
// number), beside parent; *opened (when not null) gets the frame's window.
HRESULT DoControlVerb(IUnknown* object, std::uint32_t typeName, std::int32_t verb, std::uint32_t parent,
                      std::uint32_t* opened);

struct CTerrain3DPropPage {
  static constexpr std::int32_t kDialog = 107;
  static const automation::DialogTemplate& Dialog();
  static IUnknown* Create();
};

}  // namespace control
