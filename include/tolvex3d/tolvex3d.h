/* Everything a host compiles against, in one include. */
#pragma once

#include "tolvex3d/automation.h"
#include "tolvex3d/device_context.h"
#include "tolvex3d/export.h"
#include "tolvex3d/host_callbacks.h"
#include "tolvex3d/module.h"
#include "tolvex3d/path.h"
#include "tolvex3d/window_loop.h"
