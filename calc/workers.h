#pragma once
// A small pool of threads that share out the slices of one job at a time;
// the thread that submits a job helps with it while it waits.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace calc {

class SliceJob {
public:
    SliceJob(std::int32_t slices, std::function<void(std::int32_t)> work) : slices_(slices), work_(std::move(work)) {}
    // Starts no further slice; those already running finish.
    void Cancel() { cancelled_.store(true); }

private:
    friend class Workers;
    // Takes slices until none is left; a cancelled job skips them.
    void RunSlices();
    const std::int32_t slices_;
    std::function<void(std::int32_t)> work_;
    std::atomic<std::int32_t> next_{0};
    std::atomic<bool> cancelled_{false};
};

class Workers {
public:
    // threads counts the submitting thread too: 1 means no helper thread.
    explicit Workers(int threads);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    int Threads() const { return static_cast<int>(threads_.size()) + 1; }
    // Lets the helper threads start on the job's slices.
    void Submit(SliceJob& job);
    // Runs the job's remaining slices on this thread, then waits for the
    // slices the helpers took.
    void Finish(SliceJob& job);

private:
    void Loop();
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    SliceJob* job_ = nullptr;
    int busy_ = 0;  // helpers inside a job
    std::uint64_t generation_ = 0;
    bool stop_ = false;
};

// The threads of a pool that sweeps: `jobs` when above 0, else one per core
// up to eight (a sweep's slices gain little beyond).
int SweepThreads(int jobs);

}  // namespace calc
