#include "support/control_fixture.h"

namespace testing_support {

ControlFixture::ControlFixture(FakeGraphicsConfig config, int width, int height)
    : graphics(modules, config), control(std::make_unique<control::CTerrain3DCtrl>(services, width, height)) {}

std::int32_t ControlFixture::InitDefault(const char* iniFile) {
  return control->Init("Sample", 400.0, 25000.0, iniFile, "", 1000, 2000);
}

}  // namespace testing_support
