/*
 * Supplies the starting values for a new device's state: the render states that are not zero at
 * the start, the identity transforms and the stand-by light.
 */
#include "d3d9_gl/fixed_function_state.h"

namespace d3d9_gl {

d3d::Matrix IdentityMatrix() {
  d3d::Matrix m;
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

d3d::Light DefaultLight() {
  d3d::Light light;
  light.type = d3d::D3DLIGHT_DIRECTIONAL;
  light.diffuse = {1, 1, 1, 0};
  // Under an identity view, ForEachLight turns this into the direction toward the light (0, 0,
  // -1).
  light.direction = {0, 0, 1};
  return light;
}

// The array's own initialiser has zeroed each entry first, so a state not set here reads as 0.
// Only depth testing depends on the argument.
FixedFunctionState::FixedFunctionState(bool depthBuffer) {
  renderStates[d3d::D3DRS_ZENABLE] = depthBuffer ? d3d::D3DZB_TRUE : d3d::D3DZB_FALSE;
  renderStates[d3d::D3DRS_FILLMODE] = d3d::D3DFILL_SOLID;
  renderStates[d3d::D3DRS_SHADEMODE] = 2;  // Gouraud
  renderStates[d3d::D3DRS_ZWRITEENABLE] = 1;
  renderStates[d3d::D3DRS_CULLMODE] = d3d::D3DCULL_CCW;
  renderStates[d3d::D3DRS_ZFUNC] = d3d::D3DCMP_LESSEQUAL;
  renderStates[d3d::D3DRS_LIGHTING] = 1;
  renderStates[d3d::D3DRS_AMBIENT] = 0;
  renderStates[d3d::D3DRS_COLORVERTEX] = 1;
  renderStates[d3d::D3DRS_NORMALIZENORMALS] = 0;
  renderStates[d3d::D3DRS_DIFFUSEMATERIALSOURCE] = d3d::D3DMCS_COLOR1;
  renderStates[d3d::D3DRS_SPECULARMATERIALSOURCE] = d3d::D3DMCS_COLOR2;
  renderStates[d3d::D3DRS_AMBIENTMATERIALSOURCE] = d3d::D3DMCS_MATERIAL;
  renderStates[d3d::D3DRS_EMISSIVEMATERIALSOURCE] = d3d::D3DMCS_MATERIAL;
}

}  // namespace d3d9_gl
