// Saving the view as a PNG file. A request only records the file name and
// the print size in the module-wide print request; the next frame that
// draws terrain for the requesting control saves its back buffer, after the
// scene and before the picture is presented.
#pragma once

#include <cstdint>

#include "d3d/d3d.h"
#include "platform/win_types.h"
#include "process_state/module_state.h"

namespace render {

class ViewPrinter {
 public:
  // module must outlive the printer.
  explicit ViewPrinter(process_state::ModuleState& module) : module_(module) {}

  // Records the request (a later one replaces name and size). Draws,
  // checks and writes nothing. Always TRUE.
  platform::BOOL PrintToFile(const char* aFileName, std::int32_t width, std::int32_t height);

  // When this control asked for a print that is still pending, consumes the
  // request and writes back buffer 0 of the device to the file as PNG,
  // whatever the name's extension, as platform::OutputFile writes files: a
  // failure leaves no partial file and an existing one untouched. A print
  // that fails sets the module's PrintResult to its code and LastErrorText
  // to "Unable to save the view: " and a line naming the file and the
  // reason (the text stays until
  // something else replaces it; PrintResult tells of every print).
  void SaveBackBuffer(d3d::Device& device);

  // This control has a pending request.
  bool PrintRequested = false;

 private:
  process_state::ModuleState& module_;
};

}  // namespace render
