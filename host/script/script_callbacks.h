// The host callbacks of the script container: the region answers heights
// and draws map tiles, and while printing is on every call of any of the
// eight callbacks is printed as one JSON line as it happens.
#pragma once

#include <ostream>

#include "host/binding/region_binding.h"
#include "host/script/module_file.h"

namespace host {

// Registers the eight callbacks through the module's own setters; the
// region's binding must be alive while the module may call them. Returns
// the names of setters the module lacks (none for a whole module).
std::string RegisterScriptCallbacks(const ModuleFile& module);

// Turns the printing on or off; out must outlive the printing.
void PrintCallbacks(std::ostream* out);

}  // namespace host
