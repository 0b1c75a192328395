/*
 * Keeps one process-wide flag, false until SetQuick stores another value.
 */
#include "bench/run_options.h"

namespace bench {

namespace {
bool g_quick = false;
}  // namespace

bool Quick() { return g_quick; }
void SetQuick(bool quick) { g_quick = quick; }

}  // namespace bench
