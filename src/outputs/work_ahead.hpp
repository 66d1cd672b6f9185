// Items of work numbered 0 to count - 1, done on other threads ahead of the thread that takes
// them in order: a run's sheets made while its own thread writes those before them.
//
// At most `threads` items are ever begun and not yet let go, the one the caller holds among
// them, so that a run holds no more than that many sheets at once. With one thread, or in a
// build without threads (the page's WebAssembly), there are none but the caller's: each item
// is done when it is waited for, as a plain loop would.
//
// The threads take no signal but those of their own faults: a signal sent to the process
// finds the caller's thread, whose handler may then be sure that nothing else is changing
// what it cleans up (file/atomic_file.hpp). A thread the system will not start leaves its
// items to the threads that did start, or to the caller.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace outputs {

class work_ahead {
public:
    // `work(i)` does item i; what it throws is thrown again to whoever waits for that item.
    work_ahead(size_t count, int threads, std::function<void(size_t)> work);
    // Lets the items begun finish, and begins no other.
    ~work_ahead();
    work_ahead(const work_ahead&) = delete;
    work_ahead& operator=(const work_ahead&) = delete;

    // Returns once item i is done, i counting up from 0 by one: items before it are let go,
    // and as many after it begun as the threads allow. Throws what item i threw.
    void wait(size_t i);

private:
    struct workers;

    std::function<void(size_t)> work_;
    std::unique_ptr<workers> workers_;  // none: each item done by the caller
};

}  // namespace outputs
