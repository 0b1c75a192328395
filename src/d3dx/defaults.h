// The value that asks a helper for its default (a size, a level count, a
// format or a filter), as D3DX spells it.
#pragma once

#include <cstdint>

namespace d3dx {

constexpr std::uint32_t D3DX_DEFAULT = 0xFFFFFFFFu;

}  // namespace d3dx
