/*
 * Keeps the lock count at zero or above: from -1, the next lock would go uncounted.
 */
#include "automation/server_module.h"

namespace automation {

void ServerModule::Lock(bool lock) {
  if (lock) {
    ++locks_;
  } else if (locks_ > 0) {
    --locks_;
  }
}

}  // namespace automation
