/*
 * Builds the two property pages and opens the frame that shows them. Each Create makes a page from
 * its caption and its static dialog template. DoControlVerb gives the frame a callback that makes
 * pages by class id through TheModule's factories, so a page class without a factory there cannot
 * be shown.
 */
#include "control/property_pages.h"

#include "automation/property_frame.h"
#include "control/module.h"
#include "control/string_table.h"

namespace control {

namespace {

using automation::DialogItem;
using automation::DialogTemplate;

}  // namespace

const DialogTemplate& CRasterMapPropPage::Dialog() {
  static const DialogTemplate dialog{
      kDialog, 250, 62, "", true, "MS Sans Serif", 8,
      {DialogItem{DialogItem::Kind::StaticText, 7, 25, 229, 16,
                  "TODO: Place controls to manipulate properties of Tolvex3D Control on this dialog."}}};
  return dialog;
}

IUnknown* CRasterMapPropPage::Create() {
  return new automation::PropertyPage(TheModule(), ModuleString(IDS_RASTERMAP_PPG_CAPTION), Dialog());
}

const DialogTemplate& CTerrain3DPropPage::Dialog() {
  static const DialogTemplate dialog{kDialog, 235, 156, "Property Page", true, "MS Sans Serif", 8,
                                     {DialogItem{DialogItem::Kind::StaticText, 73, 74, 90, 8,
                                                 "TODO: layout property page"}}};
  return dialog;
}

IUnknown* CTerrain3DPropPage::Create() {
  return new automation::PropertyPage(TheModule(), ModuleString(IDS_TERRAIN3D_PPG_CAPTION), Dialog());
}

HRESULT DoControlVerb(IUnknown* object, std::uint32_t typeName, std::int32_t verb, std::uint32_t parent,
                      std::uint32_t* opened) {
  if (opened) *opened = 0;
  // Other verbs split by sign: 0 and above return OLEOBJ_S_INVALIDVERB, which is a success code,
  // and negative ones E_NOTIMPL. Verb 0 therefore passes a SUCCEEDED test although no frame opens.
  if (verb != OLEIVERB_PROPERTIES) return verb >= 0 ? OLEOBJ_S_INVALIDVERB : E_NOTIMPL;
  auto makePage = [](const CLSID& id, IPropertyPage** page) {
    automation::ClassFactory* factory = TheModule().FactoryFor(id);
    if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
    return factory->CreateInstance(nullptr, &IID_IPropertyPage, reinterpret_cast<void**>(page));
  };
  platform::HWND frame = 0;
  const HRESULT hr = automation::PropertyFrame::Open(object, std::string(ModuleString(typeName)) + " Properties",
                                                     parent, makePage, TheModule(), &frame);
  // Only S_OK reports a window; any other result leaves the 0 stored on entry.
  if (hr == S_OK && opened) *opened = frame;
  return hr;
}

}  // namespace control
