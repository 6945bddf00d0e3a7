#pragma once

namespace qm::analytics {

// Makes every engine booted from now on install its analytics service at boot. Once per process.
void RegisterTypes();

}  // namespace qm::analytics
