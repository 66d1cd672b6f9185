#include "executable_run.hpp"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bench {

namespace {

// The peak resident size of a running process, from /proc: 0 once it has exited.
long peak_kib(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
    }
    std::fclose(f);
    return kib;
}

double seconds(const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); }

}  // namespace

sample run_executable(const char* exe, const std::vector<const char*>& options) {
    std::vector<char*> argv = {const_cast<char*>(exe)};
    for (const char* o : options) argv.push_back(const_cast<char*>(o));
    argv.push_back(nullptr);
    const auto t = clock_type::now();
    pid_t pid;
    if (int error = posix_spawn(&pid, exe, nullptr, nullptr, argv.data(), environ); error != 0) {
        std::fprintf(stderr, "sheet-bench: cannot run %s: %s\n", exe, std::strerror(error));
        std::exit(1);
    }
    sample run;
    int status = 0;
    struct rusage usage {};
    // Sampled while it runs: the child's own accounting would count this process's memory,
    // shared with it until it execs.
    pid_t waited;
    while ((waited = wait4(pid, &status, WNOHANG, &usage)) == 0) {
        run.peak_kib = std::max(run.peak_kib, peak_kib(pid));
        usleep(2000);
    }
    run.wall = seconds_since(t);
    if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "sheet-bench: %s failed\n", exe);
        std::exit(1);
    }
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.faults = usage.ru_minflt + usage.ru_majflt;
    return run;
}

}  // namespace bench
