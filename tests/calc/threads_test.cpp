// The ordered map hands items on in the order added whatever the order they
// finish in, holds no more than its window, gives each thread a state of its
// own, and lets a thread prefer the items its state suits; the background
// task stops when asked.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "calc/threads.h"

namespace {

struct Item {
    std::uint64_t index = 0;
    std::uint64_t square = 0;
    int thread = -1;
};

TEST(OrderedMap, HandsOnInOrderWithinItsWindow) {
    struct Case {
        int threads;
        std::size_t window;
        std::uint64_t items;
    };
    const Case cases[] = {{1, 1, 50}, {2, 1, 50}, {2, 3, 400}, {4, 8, 2000}, {3, 100, 50}};
    for (const Case& c : cases) {
        std::atomic<int> held{0}, mostHeld{0}, nextThread{0};
        struct State {
            int id;
        };
        std::vector<std::uint64_t> seen;
        {
            calc::OrderedMap<Item, State> map(
                c.threads, c.window, [&] { return State{nextThread++}; },
                [&](State& s, Item& item) {
                    // Uneven work, so that items finish out of order.
                    std::mt19937 r(static_cast<unsigned>(item.index));
                    std::this_thread::sleep_for(std::chrono::microseconds(r() % 200));
                    item.square = item.index * item.index;
                    item.thread = s.id;
                },
                [&](Item& item) {
                    EXPECT_EQ(item.square, item.index * item.index);
                    seen.push_back(item.index);
                    --held;
                });
            for (std::uint64_t i = 0; i < c.items; ++i) {
                const int now = ++held;
                int most = mostHeld.load();
                while (now > most && !mostHeld.compare_exchange_weak(most, now)) {
                }
                map.Add(Item{i, 0, -1});
            }
            map.Drain();
        }
        ASSERT_EQ(seen.size(), c.items);
        for (std::uint64_t i = 0; i < c.items; ++i) EXPECT_EQ(seen[i], i);
        // The item being added counts before it is in the window.
        EXPECT_LE(mostHeld.load(), static_cast<int>(c.window) + 1) << c.threads << " threads";
        EXPECT_EQ(nextThread.load(), c.threads);
    }
}

TEST(OrderedMap, ItemsAddedDoneAreHandedOnInTheirPlaceUncomputed) {
    std::vector<std::uint64_t> squares;
    calc::OrderedMap<Item, int> map(
        2, 4, [] { return 0; }, [](int&, Item& item) { item.square = item.index * item.index; },
        [&](Item& item) { squares.push_back(item.square); });
    for (std::uint64_t i = 0; i < 10; ++i) map.Add(Item{i, 7, -1}, i % 3 == 0);
    map.Drain();
    const std::vector<std::uint64_t> expected = {7, 1, 4, 7, 16, 25, 7, 49, 64, 7};
    EXPECT_EQ(squares, expected);
}

TEST(OrderedMap, AThreadTakesTheItemsItsStateSuitsFirst) {
    // One thread keeping "odd": of the items waiting it takes the odd ones
    // first, so all odd items are computed before any even one after the
    // first few added.
    std::vector<std::uint64_t> order;
    std::mutex m;
    struct State {
        bool odd = true;
    };
    {
        std::atomic<bool> go{false};
        calc::OrderedMap<Item, State> map(
            1, 64, [] { return State{}; },
            [&](State&, Item& item) {
                while (!go.load()) std::this_thread::yield();
                std::lock_guard lock(m);
                order.push_back(item.index);
            },
            [](Item&) {}, [](const State& s, const Item& item) { return s.odd == (item.index % 2 == 1); });
        for (std::uint64_t i = 0; i < 20; ++i) map.Add(Item{i, 0, -1});
        go = true;
        map.Drain();
    }
    ASSERT_EQ(order.size(), 20u);
    // The first item may be taken before the rest arrive; after it, every
    // odd item comes before every even one.
    std::size_t firstEven = order.size();
    for (std::size_t k = 1; k < order.size(); ++k)
        if (order[k] % 2 == 0) {
            firstEven = k;
            break;
        }
    for (std::size_t k = firstEven; k < order.size(); ++k) EXPECT_EQ(order[k] % 2, 0u) << k;
}

TEST(Background, StopsWhenAskedAndWaitsWhenItGoes) {
    std::atomic<int> rounds{0};
    std::atomic<bool> ended{false};
    {
        calc::Background task;
        task.Start([&](std::stop_token stop) {
            while (!stop.stop_requested()) {
                ++rounds;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ended = true;
        });
        while (rounds.load() < 3) std::this_thread::yield();
        task.RequestStop();
        task.Join();
        EXPECT_TRUE(ended.load());
        ended = false;
        task.Start([&](std::stop_token stop) {
            while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ended = true;
        });
    }
    // Going out of scope asked the second task to stop and waited for it.
    EXPECT_TRUE(ended.load());
}

}  // namespace
