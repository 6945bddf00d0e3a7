/*
 * Reads the calling thread's CPU clock; subtract two readings from the same thread.
 */
#include "engine/render/render_stats.h"

#include <ctime>

namespace qm::engine {

int64_t ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace qm::engine
