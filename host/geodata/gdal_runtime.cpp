#include "host/geodata/gdal_runtime.h"

#include <mutex>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>

#include "platform/printable_text.h"

namespace host {

void StartGdal() {
  static std::once_flag started;
  std::call_once(started, [] {
    GDALAllRegister();
    // Messages reach the user through the host's errors, which name the
    // file; GDAL still records the last one for CPLGetLastErrorMsg.
    CPLSetErrorHandler(CPLQuietErrorHandler);
  });
}

std::string LastGdalMessage() { return OneLine(CPLGetLastErrorMsg()); }

void ClearGdalMessage() { CPLErrorReset(); }

std::string OneLine(std::string_view text, std::size_t longest) {
  // Messages may quote a damaged file's bytes.
  std::string out = platform::PrintableText(text.substr(0, longest), platform::NonAscii::kEscaped);
  if (text.size() > longest) out += "...";
  return out;
}

}  // namespace host
