/*
 * One atomic counter in the job hands out its slices, so helpers and the submitting thread never
 * run the same one. Submit publishes a bare pointer under the mutex and wakes the helpers. The job
 * must therefore outlive the call to Finish that follows.
 */
#include "calc/workers.h"

#include "calc/threads.h"

#include <algorithm>

namespace calc {

void SliceJob::RunSlices() {
    for (;;) {
        const std::int32_t i = next_.fetch_add(1);
        if (i >= slices_) return;
        if (!cancelled_.load()) work_(i);
    }
}

Workers::Workers(int threads) {
    for (int i = 1; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
}

Workers::~Workers() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void Workers::Submit(SliceJob& job) {
    if (threads_.empty()) return;
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        // The new number tells a helper that has already run one job that another has come, even
        // at the same address.
        ++generation_;
    }
    wake_.notify_all();
}

void Workers::Finish(SliceJob& job) {
    job.RunSlices();
    // Every slice has been taken; once no helper is inside the job, all of
    // them have ended and the job may go.
    std::unique_lock lock(mutex_);
    // A helper that wakes late now finds no job, so the wait below covers only those already
    // counted in busy_.
    if (job_ == &job) job_ = nullptr;
    done_.wait(lock, [&] { return busy_ == 0; });
}

void Workers::Loop() {
    std::uint64_t seen = 0;
    for (;;) {
        SliceJob* job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || (job_ && generation_ != seen); });
            if (stop_) return;
            seen = generation_;
            job = job_;
            // Counted under the lock that read job_, so Finish cannot miss this helper.
            ++busy_;
        }
        job->RunSlices();
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        done_.notify_all();
    }
}

int ThreadsFor(int jobs) {
    if (jobs > 0) return jobs;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return cores > 0 ? cores : 1;
}

int SweepThreads(int jobs) {
    if (jobs > 0) return jobs;
    return std::min(ThreadsFor(0), 8);
}

}  // namespace calc
