#include "packages/ads/internal/ad_worker.h"

#include <utility>

namespace qm::ads::internal {

AdWorker::AdWorker(uint64_t seed) : _random(seed), _thread([this] { Loop(); }) {}

AdWorker::~AdWorker() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

void AdWorker::Run(Job job) {
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void AdWorker::WaitIdle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _jobs.empty() && !_busy; });
}

void AdWorker::Loop() {
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
        if (_jobs.empty()) {
            return;  // stopping, and every job has run
        }
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        _busy = true;
        lock.unlock();
        try {
            job(_random);
        } catch (...) {
            // A throwing callback must not end the network's thread; the game logs its own failures.
        }
        lock.lock();
        _busy = false;
        if (_jobs.empty()) {
            _idle.notify_all();
        }
    }
}

}  // namespace qm::ads::internal
