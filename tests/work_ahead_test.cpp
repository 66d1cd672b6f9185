// Work done ahead on other threads and taken in order: each item done once, never more begun
// than the threads allow beyond what the taker has let go, what an item throws thrown to
// its taker at its turn, and the threads deaf to every signal but their own faults'.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "outputs/work_ahead.hpp"

namespace {

using outputs::work_ahead;

struct ahead_case {
    size_t count;
    int threads;
};

TEST(work_ahead, does_each_item_once_never_more_ahead_than_its_threads_allow) {
    const ahead_case cases[] = {{0, 3}, {1, 4}, {5, 1}, {5, 2}, {5, 5}, {7, 3}, {4, 64}};
    for (const auto [count, threads] : cases) {
        SCOPED_TRACE(std::to_string(count) + " items on " + std::to_string(threads) + " threads");
        std::vector<int> done(count);
        std::vector<std::thread::id> by(count);
        std::atomic<long> taken{0};  // the item the taker waits for or holds
        std::atomic<long> most_ahead{0};
        {
            work_ahead ahead(count, threads, [&](size_t i) {
                long seen = long(i) - taken.load(), before = most_ahead.load();
                while (seen > before && !most_ahead.compare_exchange_weak(before, seen)) {}
                ++done[i], by[i] = std::this_thread::get_id();
            });
            for (size_t i = 0; i < count; ++i) {
                taken = long(i);
                ahead.wait(i);
                EXPECT_EQ(done[i], 1) << i;
                // A slow taker, so that the threads would run on ahead if they could.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        EXPECT_EQ(done, std::vector<int>(count, 1));
        EXPECT_LT(most_ahead.load(), threads);
        for (size_t i = 0; i < count; ++i) {
            // One at a time, or one item in all, is the taker's own; else never.
            EXPECT_EQ(by[i] == std::this_thread::get_id(), threads == 1 || count == 1) << i;
        }
    }
}

TEST(work_ahead, throws_what_an_item_threw_when_its_turn_comes) {
    for (int threads : {1, 3}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        std::vector<size_t> taken;
        try {
            work_ahead ahead(6, threads, [](size_t i) {
                if (i == 2) throw std::runtime_error("item 2");
            });
            for (size_t i = 0; i < 6; ++i) ahead.wait(i), taken.push_back(i);
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "item 2");
        }
        EXPECT_EQ(taken, (std::vector<size_t>{0, 1}));
    }
}

// Let go at once, with items still to do: the items begun finish before it is gone, and
// no other begins.
TEST(work_ahead, let_go_early_finishes_the_items_begun_and_begins_no_other) {
    std::mutex m;
    std::vector<size_t> begun, finished;
    {
        work_ahead ahead(20, 3, [&](size_t i) {
            {
                std::lock_guard lock(m);
                begun.push_back(i);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::lock_guard lock(m);
            finished.push_back(i);
        });
        ahead.wait(0);
    }
    std::lock_guard lock(m);
    std::sort(begun.begin(), begun.end()), std::sort(finished.begin(), finished.end());
    EXPECT_EQ(finished, begun);
    for (size_t i : begun) EXPECT_LT(i, 3u);
}

TEST(work_ahead, threads_take_no_signal_but_their_own_faults) {
    std::vector<sigset_t> masks(4);
    {
        work_ahead ahead(4, 4, [&](size_t i) { pthread_sigmask(SIG_BLOCK, nullptr, &masks[i]); });
        for (size_t i = 0; i < 4; ++i) ahead.wait(i);
    }
    sigset_t own;
    pthread_sigmask(SIG_BLOCK, nullptr, &own);
    for (const sigset_t& mask : masks) {
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGALRM, SIGPIPE, SIGRTMIN}) EXPECT_TRUE(sigismember(&mask, s)) << s;
        for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) EXPECT_FALSE(sigismember(&mask, s)) << s;
    }
    EXPECT_FALSE(sigismember(&own, SIGTERM)) << "the taker's own mask is as it was";
}

}  // namespace
