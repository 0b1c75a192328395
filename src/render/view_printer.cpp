/*
 * Takes a print request and later saves the back buffer as PNG. PrintPending, shared by the
 * controls, sets the size of new devices; PrintRequested marks the control whose frame does the
 * saving.
 */
#include "render/view_printer.h"

#include "d3d/d3d_ref.h"
#include "d3dx/save_surface.h"
#include "platform/printable_text.h"

namespace render {

namespace {

constexpr const char* kPrintFailedText = "Unable to save the view: ";

}  // namespace

platform::BOOL ViewPrinter::PrintToFile(const char* aFileName, std::int32_t width, std::int32_t height) {
  module_.PrintFileName = aFileName ? aFileName : "";
  PrintRequested = true;
  module_.PrintPending = true;
  module_.PrintWidth = width;
  module_.PrintHeight = height;
  // True means only that the request was recorded; PrintResult tells later how it ended.
  return platform::kTrue;
}

void ViewPrinter::SaveBackBuffer(d3d::Device& device) {
  // Both flags are needed, or another control's frame would consume the request and save its own
  // view.
  if (!module_.PrintPending || !PrintRequested) return;
  PrintRequested = false;
  module_.PrintPending = false;
  d3d::Ref<d3d::Surface> backBuffer;
  // The request is consumed either way; a failure is recorded for the host.
  module_.PrintResult = device.GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, backBuffer.Receive());
  if (d3d::Failed(module_.PrintResult)) {
    module_.LastErrorText =
        kPrintFailedText + platform::PrintableText("the picture for " + module_.PrintFileName + " cannot be read");
    return;
  }
  std::string error;
  module_.PrintResult = d3dx::SaveSurfaceToFileA(module_.PrintFileName.c_str(), d3dx::D3DXIFF_PNG, backBuffer.get(),
                                                 nullptr, nullptr, &error);
  if (d3d::Failed(module_.PrintResult)) {
    module_.LastErrorText = kPrintFailedText + platform::PrintableText(error);
  }
}

}  // namespace render
