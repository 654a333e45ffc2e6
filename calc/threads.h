#pragma once
// Where threads are started, besides the sweep's own pool (calc/workers.h):
// an ordered map for many items, and a task in the background for one.
//
// The ordered map: items are added in order, computed on a few threads each
// with a state of its own (a kept dust, a pool of one thread), and handed on
// in the order they were added, whatever the order they finish in. At most
// `window` items are held at a time, so memory does not grow with the items
// however many there are. No Qt here.

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace calc {

// The threads for `jobs` (0 or less: one per core).
int ThreadsFor(int jobs);

template <class Item, class State>
class OrderedMap {
public:
    // Computes an item in place with its thread's state.
    using Work = std::function<void(State&, Item&)>;
    // Hands on a computed item, in the order added (on the adding thread).
    using Emit = std::function<void(Item&)>;
    // Whether a thread's state suits an item best (a dust it keeps): a thread
    // takes the first such item waiting, else the first waiting.
    using Suits = std::function<bool(const State&, const Item&)>;

    OrderedMap(int threads, std::size_t window, std::function<State()> makeState, Work work, Emit handOn,
               Suits suits = {})
        : slots_(std::max<std::size_t>(window, 1)),
          work_(std::move(work)),
          emit_(std::move(handOn)),
          suits_(std::move(suits)) {
        for (int i = 0; i < std::max(threads, 1); ++i)
            threads_.emplace_back([this, makeState] {
                State state = makeState();
                Loop(state);
            });
    }
    ~OrderedMap() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    OrderedMap(const OrderedMap&) = delete;
    OrderedMap& operator=(const OrderedMap&) = delete;

    // Adds an item, handing on those done meanwhile while the window is
    // full. An item added done is handed on in its place, not computed.
    void Add(Item item, bool done = false) {
        std::unique_lock lock(mutex_);
        for (;;) {
            EmitDone(lock);
            if (filled_ - emitted_ < slots_.size()) break;
            WaitForDone(lock);
        }
        Slot& slot = slots_[filled_ % slots_.size()];
        slot.item = std::move(item);
        slot.done = done;
        slot.taken = done;
        ++filled_;
        SkipTaken();
        if (!done) wake_.notify_one();
    }

    // Hands on every item still held, once computed.
    void Drain() {
        std::unique_lock lock(mutex_);
        for (;;) {
            EmitDone(lock);
            if (emitted_ == filled_) break;
            WaitForDone(lock);
        }
    }

private:
    struct Slot {
        Item item{};
        bool taken = false;  // a thread computes it, or has
        bool done = false;
    };

    // Waits until a quarter of the window can be handed on (or all that is
    // held): waking for every item would cost a switch of threads each.
    void WaitForDone(std::unique_lock<std::mutex>& lock) {
        wakeAt_ = std::min(filled_, emitted_ + std::max<std::uint64_t>(1, slots_.size() / 4));
        done_.wait(lock);
    }

    void EmitDone(std::unique_lock<std::mutex>& lock) {
        while (emitted_ < filled_ && slots_[emitted_ % slots_.size()].done) {
            Slot& slot = slots_[emitted_ % slots_.size()];
            lock.unlock();
            emit_(slot.item);
            lock.lock();
            ++emitted_;
        }
    }

    Slot& Take(const State& state) {
        std::uint64_t chosen = taken_;
        if (suits_)
            for (std::uint64_t i = taken_; i < filled_; ++i) {
                const Slot& slot = slots_[i % slots_.size()];
                if (!slot.taken && suits_(state, slot.item)) {
                    chosen = i;
                    break;
                }
            }
        Slot& slot = slots_[chosen % slots_.size()];
        slot.taken = true;
        SkipTaken();
        return slot;
    }

    void SkipTaken() {
        while (taken_ < filled_ && slots_[taken_ % slots_.size()].taken) ++taken_;
    }

    void Loop(State& state) {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return taken_ < filled_ || finished_; });
            if (taken_ == filled_) return;
            Slot& slot = Take(state);
            lock.unlock();
            work_(state, slot.item);
            lock.lock();
            slot.done = true;
            std::uint64_t ready = emitted_;
            while (ready < filled_ && slots_[ready % slots_.size()].done) ++ready;
            if (ready >= wakeAt_) done_.notify_one();
        }
    }

    std::vector<Slot> slots_;
    Work work_;
    Emit emit_;
    Suits suits_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    // Every item before taken_ is taken; those after it may be too.
    std::uint64_t filled_ = 0, taken_ = 0, emitted_ = 0;
    std::uint64_t wakeAt_ = 0;  // the adding thread waits until the items before it are done
    bool finished_ = false;
};

// One task on a thread of its own, asked to stop through its stop token:
// the window's dialogs solve on it while the window stays live. The owner
// waits for the task when it goes.
class Background {
public:
    Background() = default;
    ~Background() { Join(); }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    // Starts the task, after the one before has ended.
    void Start(std::function<void(std::stop_token)> task) {
        Join();
        thread_ = std::jthread(std::move(task));
    }
    void RequestStop() { thread_.request_stop(); }
    // Asks the task to stop and waits for it.
    void Join() {
        if (!thread_.joinable()) return;
        thread_.request_stop();
        thread_.join();
    }

private:
    std::jthread thread_;
};

}  // namespace calc
