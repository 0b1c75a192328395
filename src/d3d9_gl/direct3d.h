// The Direct3D object: one adapter (the GL context), its capabilities and
// display mode, and device creation with the fault plan read at its
// creation.
#pragma once

#include <utility>

#include "d3d/d3d.h"
#include "d3d/ref_counted.h"
#include "d3d9_gl/fault_injection.h"

namespace d3d9_gl {

class GlDirect3D final : public d3d::RefCounted<d3d::Direct3D> {
 public:
  explicit GlDirect3D(FaultPlan faults) : faults_(std::move(faults)) {}

  std::uint32_t GetAdapterCount() override { return 1; }
  d3d::HRESULT GetDeviceCaps(std::uint32_t adapter, d3d::DeviceType type, d3d::Caps* caps) override;
  d3d::HRESULT GetAdapterDisplayMode(std::uint32_t adapter, d3d::DisplayMode* mode) override;
  d3d::HRESULT CheckDeviceFormat(std::uint32_t adapter, d3d::DeviceType type, d3d::Format adapterFormat,
                                 std::uint32_t usage, d3d::ResourceType resourceType,
                                 d3d::Format checkFormat) override;
  d3d::HRESULT CreateDevice(std::uint32_t adapter, d3d::DeviceType type, d3d::HWND focusWindow,
                            std::uint32_t behaviourFlags, d3d::PresentParameters* parameters,
                            d3d::Device** device) override;

 private:
  FaultPlan faults_;
  int createCalls_ = 0;
  int lossesUsed_ = 0;
};

}  // namespace d3d9_gl
