// The real executable run as a user runs it, timed from outside.
#pragma once

#include <vector>

#include "bench.hpp"

namespace bench {

// One run of `exe` with `options`: its wall-clock time, its processor time, its page faults
// and its peak resident memory. Exits with a message when it cannot be run or fails.
sample run_executable(const char* exe, const std::vector<const char*>& options = {});

}  // namespace bench
