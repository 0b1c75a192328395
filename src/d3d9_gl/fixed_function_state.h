// The device's fixed-function state as Direct3D 9 defines it, with its
// defaults: what SetTransform, SetLight, SetMaterial, SetRenderState and the
// texture stage and sampler states leave for the next draw.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "d3d/d3d_types.h"

namespace d3d9_gl {

constexpr int kMaxActiveLights = 8;
constexpr std::uint32_t kRenderStateCount = 256;

d3d::Matrix IdentityMatrix();

struct TextureStage {
  std::uint32_t colourOp = d3d::D3DTOP_MODULATE;
  std::uint32_t colourArg1 = d3d::D3DTA_TEXTURE;
  std::uint32_t colourArg2 = d3d::D3DTA_CURRENT;
  std::uint32_t alphaOp = d3d::D3DTOP_SELECTARG1;
  std::uint32_t alphaArg1 = d3d::D3DTA_TEXTURE;
  std::uint32_t alphaArg2 = d3d::D3DTA_CURRENT;
};

struct SamplerStage {
  std::uint32_t addressU = d3d::D3DTADDRESS_WRAP;
  std::uint32_t addressV = d3d::D3DTADDRESS_WRAP;
  std::uint32_t magFilter = d3d::D3DTEXF_POINT;
  std::uint32_t minFilter = d3d::D3DTEXF_POINT;
  std::uint32_t mipFilter = d3d::D3DTEXF_NONE;
  bool operator==(const SamplerStage&) const = default;
};

struct FixedFunctionState {
  explicit FixedFunctionState(bool depthBuffer);

  d3d::Matrix world = IdentityMatrix();
  d3d::Matrix view = IdentityMatrix();
  d3d::Matrix projection = IdentityMatrix();
  std::map<std::uint32_t, d3d::Light> lights;
  std::map<std::uint32_t, bool> lightEnabled;
  d3d::Material material;
  std::array<std::uint32_t, kRenderStateCount> renderStates{};
  TextureStage stage0;
  SamplerStage sampler0;
};

// The light LightEnable makes for an index that SetLight never set.
d3d::Light DefaultLight();

}  // namespace d3d9_gl
