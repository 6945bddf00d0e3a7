#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

namespace qm::ads::internal {

// The network's own thread: it decides fill and runs callbacks when main-thread delivery is off.
// Jobs run one at a time in the order given, each with the thread's random source.
class AdWorker {
  public:
    explicit AdWorker(uint64_t seed);
    ~AdWorker();
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    using Job = std::function<void(std::mt19937_64& random)>;
    void Run(Job job);
    // Blocks until every job given so far has finished.
    void WaitIdle();
    std::thread::id Id() const { return _thread.get_id(); }

  private:
    void Loop();

    std::mt19937_64 _random;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Job> _jobs;
    bool _busy = false;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace qm::ads::internal
