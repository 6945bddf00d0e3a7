#pragma once

namespace qm::tween {

// Makes every engine booted from now on install its tween runner at boot. Once per process.
void RegisterTypes();

}  // namespace qm::tween
