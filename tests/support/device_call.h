// One line of a recording device's call log: the call's name, then its
// arguments in decimal ("SetRenderState 145 0"). The doubles write their
// logs with it, and tests build the lines they expect with it from the
// named constants the code passes, e.g. DeviceCall("SetRenderState",
// d3d::D3DRS_DIFFUSEMATERIALSOURCE, d3d::D3DMCS_MATERIAL), so an
// expectation reads by name and both sides agree on the line's form.
#pragma once

#include <string>
#include <type_traits>

namespace testing_support {

template <typename... Arguments>
std::string DeviceCall(const char* name, Arguments... arguments) {
  static_assert(((std::is_integral_v<Arguments> || std::is_enum_v<Arguments>) && ...),
                "a call's arguments are logged as numbers");
  std::string line = name;
  // Unary plus promotes an enumerator to its number.
  ((line += ' ', line += std::to_string(+arguments)), ...);
  return line;
}

}  // namespace testing_support
