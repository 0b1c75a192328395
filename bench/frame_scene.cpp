#include "bench/frame_scene.h"

#include <cstring>
#include <stdexcept>

#include "control/terrain3d_ctrl_impl.h"

namespace bench {

namespace {

void Check(d3d::HRESULT hr, const char* what) {
  if (d3d::Failed(hr)) throw std::runtime_error(std::string("cannot read the control's ") + what);
}

std::uint32_t State(d3d::Device& device, d3d::RenderState state) {
  std::uint32_t value = 0;
  Check(device.GetRenderState(state, &value), "render states");
  return value;
}

}  // namespace

SceneChunk CaptureChunk(const terrain::TerrainChunk& chunk) {
  SceneChunk out;
  out.strips = chunk.StripCount;
  out.verticesPerStrip = chunk.SamplesPerStrip * 2;
  d3d::VertexBufferDesc bufferDesc;
  Check(chunk.VertexBuffer->GetDesc(&bufferDesc), "vertex buffer");
  void* data = nullptr;
  Check(chunk.VertexBuffer->Lock(0, 0, &data, d3d::D3DLOCK_READONLY), "vertex buffer");
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out.vertices.assign(bytes, bytes + bufferDesc.size);
  chunk.VertexBuffer->Unlock();

  d3d::SurfaceDesc level;
  Check(chunk.Texture->GetLevelDesc(0, &level), "texture");
  out.format = level.format;
  out.textureWidth = level.width;
  out.textureHeight = level.height;
  d3d::LockedRect locked;
  Check(chunk.Texture->LockRect(0, &locked, nullptr, d3d::D3DLOCK_READONLY), "texture");
  const auto pitch = static_cast<std::size_t>(locked.pitch);
  const std::size_t row = static_cast<std::size_t>(level.width) * d3d::BytesPerPixel(level.format);
  out.texels.resize(row * level.height);
  for (std::uint32_t y = 0; y < level.height; ++y)
    std::memcpy(out.texels.data() + y * row, static_cast<const std::uint8_t*>(locked.bits) + y * pitch, row);
  chunk.Texture->UnlockRect(0);
  return out;
}

FrameScene CaptureScene(const control::CTerrain3DCtrl& face) {
  const control::Terrain3DCtrlImpl& control = control::ImplOf(face);
  d3d::Device* device = control.Graphics().Device.get();
  if (!device) throw std::runtime_error("the control has no device");
  FrameScene scene;
  const platform::Rect& client = control.ClientRectangle();
  scene.width = client.right - client.left;
  scene.height = client.bottom - client.top;
  Check(device->GetTransform(d3d::D3DTS_WORLD, &scene.world), "transforms");
  Check(device->GetTransform(d3d::D3DTS_VIEW, &scene.view), "transforms");
  Check(device->GetTransform(d3d::D3DTS_PROJECTION, &scene.projection), "transforms");
  Check(device->GetLight(0, &scene.sun), "light");
  Check(device->GetMaterial(&scene.material), "material");
  scene.ambient = State(*device, d3d::D3DRS_AMBIENT);
  scene.lighting = State(*device, d3d::D3DRS_LIGHTING) != 0;
  scene.cullMode = State(*device, d3d::D3DRS_CULLMODE);
  // The reference draws the terrain as the control's settings leave it:
  // solid, depth-tested, normals as built, colours from the material.
  if (State(*device, d3d::D3DRS_FILLMODE) != d3d::D3DFILL_SOLID || State(*device, d3d::D3DRS_NORMALIZENORMALS) ||
      State(*device, d3d::D3DRS_COLORVERTEX) || State(*device, d3d::D3DRS_ZENABLE) == d3d::D3DZB_FALSE ||
      State(*device, d3d::D3DRS_ZFUNC) != d3d::D3DCMP_LESSEQUAL || !State(*device, d3d::D3DRS_ZWRITEENABLE) ||
      scene.sun.type != d3d::D3DLIGHT_DIRECTIONAL)
    throw std::runtime_error("the frame uses a state the reference does not draw");
  scene.sky = control.Sky().SkyClearColour();
  for (const auto& [key, chunk] : control.Terrain().Chunks())
    if (chunk.InView && chunk.VertexBuffer && chunk.Texture) scene.chunks.push_back(CaptureChunk(chunk));
  return scene;
}

}  // namespace bench
