// TOLVEX3D_D3D9_FAULTS holds entries separated by ';', each NAME=VALUE:
//
//   refuse=F1,F2,...   CreateDevice refuses these behaviour flag values
//                      (32 software, 64 hardware, 128 mixed vertex
//                      processing) with D3DERR_NOTAVAILABLE.
//   fail-create=N      the first N CreateDevice calls of each Direct3D
//                      object fail with D3DERR_NOTAVAILABLE, whatever the
//                      flags.
//   lost=N[@M][xK]     the first K devices of each Direct3D object (K = 1
//                      when left out) are each lost after M presented
//                      frames (M = 0 when left out: lost from creation). While lost, TestCooperativeLevel
//                      returns D3DERR_DEVICELOST for N calls (a control asks
//                      once a frame and presents nothing while lost), and
//                      Present returns D3DERR_DEVICELOST without drawing;
//                      after that TestCooperativeLevel returns
//                      D3DERR_DEVICENOTRESET until the device is released.
//                      Devices created after those K are healthy.
//
// Example: "refuse=64,128;fail-create=2;lost=3". The variable is read when
// Direct3DCreate9 is called. A malformed entry is reported on stderr and
// ignored.
#include "d3d9_gl/fault_injection.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/printable_text.h"

namespace d3d9_gl {

namespace {

bool ParseCount(const std::string& text, int* value) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *value = std::atoi(text.c_str());
  return true;
}

bool ParseEntry(const std::string& name, const std::string& value, FaultPlan* plan) {
  if (name == "refuse") {
    std::istringstream flags(value);
    std::string flag;
    std::set<std::uint32_t> refused;
    while (std::getline(flags, flag, ',')) {
      int f = 0;
      if (!ParseCount(flag, &f)) return false;
      refused.insert(static_cast<std::uint32_t>(f));
    }
    if (refused.empty()) return false;
    plan->refusedBehaviourFlags.insert(refused.begin(), refused.end());
    return true;
  }
  if (name == "fail-create") return ParseCount(value, &plan->failCreateCount);
  if (name == "lost") {
    const auto times = value.find('x');
    const std::string loss = value.substr(0, times);
    const auto at = loss.find('@');
    int frames = 0, presents = 0, devices = 1;
    if (!ParseCount(loss.substr(0, at), &frames)) return false;
    if (at != std::string::npos && !ParseCount(loss.substr(at + 1), &presents)) return false;
    if (times != std::string::npos && (!ParseCount(value.substr(times + 1), &devices) || devices == 0)) return false;
    plan->loseDevice = true;
    plan->lostFrames = frames;
    plan->presentsBeforeLoss = presents;
    plan->devicesToLose = devices;
    return true;
  }
  return false;
}

}  // namespace

FaultPlan FaultPlan::Parse(const char* text) {
  FaultPlan plan;
  if (!text) return plan;
  std::istringstream entries(text);
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    if (entry.empty()) continue;
    const auto eq = entry.find('=');
    if (eq == std::string::npos || !ParseEntry(entry.substr(0, eq), entry.substr(eq + 1), &plan)) {
      std::fprintf(stderr, "tolvex-d3d9: ignoring fault entry \"%s\" in TOLVEX3D_D3D9_FAULTS\n",
                   platform::PrintableText(entry).c_str());
    }
  }
  return plan;
}

FaultPlan FaultPlan::FromEnvironment() { return Parse(std::getenv("TOLVEX3D_D3D9_FAULTS")); }

}  // namespace d3d9_gl
