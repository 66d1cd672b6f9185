#include "outputs/work_ahead.hpp"

#if STENCIL_THREADS
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#endif

namespace outputs {

#if STENCIL_THREADS

namespace {

// Every signal but those the system sends a thread for a fault of its own.
sigset_t not_a_fault() {
    sigset_t set;
    sigfillset(&set);
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&set, s);
    return set;
}

}  // namespace

struct work_ahead::workers {
    workers(size_t count, size_t ahead, const std::function<void(size_t)>& work)
        : work(work), count(count), ahead(ahead), limit(ahead), done(count), thrown(count) {}

    ~workers() {
        {
            std::lock_guard lock(m);
            stopping = true;
        }
        may_begin.notify_all();
        for (std::thread& t : threads) t.join();
    }

    // As many threads as the system starts, up to `ahead`, each with the signals held back
    // that the caller's thread takes: a new thread starts with its maker's mask.
    void start() {
        threads.reserve(ahead);
        const sigset_t held = not_a_fault();
        sigset_t mask;
        pthread_sigmask(SIG_BLOCK, &held, &mask);
        try {
            while (threads.size() < ahead) threads.emplace_back([this] { take_items(); });
        } catch (const std::system_error&) {
            // No more threads to be had (EAGAIN): those started do the work.
        } catch (...) {
            pthread_sigmask(SIG_SETMASK, &mask, nullptr);
            throw;
        }
        pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    }

    void take_items() {
        std::unique_lock lock(m);
        for (;;) {
            may_begin.wait(lock, [this] { return stopping || next == count || next < limit; });
            if (stopping || next == count) return;
            const size_t i = next++;
            lock.unlock();
            std::exception_ptr failure;
            try {
                work(i);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            done[i] = true, thrown[i] = failure;
            finished.notify_one();
        }
    }

    void wait(size_t i) {
        std::unique_lock lock(m);
        limit = std::min(count, i + ahead);
        may_begin.notify_all();
        finished.wait(lock, [&] { return bool(done[i]); });
        if (thrown[i]) std::rethrow_exception(thrown[i]);
    }

    const std::function<void(size_t)>& work;
    const size_t count, ahead;
    std::mutex m;
    std::condition_variable may_begin, finished;
    // Guarded by m: the next item to begin, the item no thread may begin yet, and for each
    // item whether it is done and what it threw.
    size_t next = 0, limit;
    std::vector<char> done;
    std::vector<std::exception_ptr> thrown;
    bool stopping = false;
    std::vector<std::thread> threads;
};

#else

struct work_ahead::workers {};

#endif

work_ahead::work_ahead(size_t count, int threads, std::function<void(size_t)> work) : work_(std::move(work)) {
#if STENCIL_THREADS
    const size_t ahead = std::min(count, size_t(std::max(threads, 1)));
    if (ahead < 2) return;
    workers_ = std::make_unique<workers>(count, ahead, work_);
    workers_->start();
    if (workers_->threads.empty()) workers_.reset();
#else
    (void)count, (void)threads;
#endif
}

work_ahead::~work_ahead() = default;

void work_ahead::wait(size_t i) {
#if STENCIL_THREADS
    if (workers_) return workers_->wait(i);
#endif
    work_(i);
}

}  // namespace outputs
