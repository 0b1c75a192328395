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

struct CTerrain3DPropPage {
  static constexpr std::int32_t kDialog = 107;
  static const automation::DialogTemplate& Dialog();
  static IUnknown* Create();
};

}  // namespace control
