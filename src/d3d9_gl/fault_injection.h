// Device failures on demand, so that the control's recovery paths can be
// exercised on a machine whose driver never fails.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace d3d9_gl {

struct FaultPlan {
  std::set<std::uint32_t> refusedBehaviourFlags;
  int failCreateCount = 0;
  int lostFrames = 0;
  int presentsBeforeLoss = 0;
  bool loseDevice = false;
  int devicesToLose = 1;  // the first this many devices of each Direct3D object

  // Reads the plan from the text of TOLVEX3D_D3D9_FAULTS; null or empty
  // text gives a plan without faults.
  static FaultPlan Parse(const char* text);
  static FaultPlan FromEnvironment();
};

}  // namespace d3d9_gl
