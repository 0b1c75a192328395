// The device context of the hosts' C API (tolvex3d/device_context.h) is a
// platform DeviceContext; these convert between the two.
#pragma once

#include "tolvex3d/device_context.h"

namespace platform {

class DeviceContext;

inline TolvexDC* ToTolvexDC(DeviceContext* dc) { return reinterpret_cast<TolvexDC*>(dc); }
inline DeviceContext* FromTolvexDC(TolvexDC* dc) { return reinterpret_cast<DeviceContext*>(dc); }
inline const DeviceContext* FromTolvexDC(const TolvexDC* dc) { return reinterpret_cast<const DeviceContext*>(dc); }

}  // namespace platform
