// Makes the program write slowly, so that a test can catch a run in the middle of a file, or
// in pieces, as a pipe does when a signal stops the writer while it waits.
//
// Preloaded (LD_PRELOAD) with STENCIL_WRITE_DELAY_MS=N, every write(2) to a descriptor other
// than standard input, output and error first sleeps N milliseconds. A signal cuts the sleep
// short, so a run still meets it where it is. With STENCIL_SHORT_WRITES=1, every write(2) of
// more than one byte, to any descriptor, writes only the first half of them (rounded up).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

ssize_t write(int fd, const void* data, size_t size) {
    static ssize_t (*real_write)(int, const void*, size_t);
    static long delay_ms = -1;
    static int short_writes = -1;
    if (!real_write) real_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (delay_ms < 0) {
        const char* delay = getenv("STENCIL_WRITE_DELAY_MS");
        delay_ms = delay ? atol(delay) : 0;
        short_writes = getenv("STENCIL_SHORT_WRITES") != NULL;
    }
    if (delay_ms > 0 && fd > 2) {
        struct timespec pause = {delay_ms / 1000, delay_ms % 1000 * 1000000};
        nanosleep(&pause, NULL);
    }
    return real_write(fd, data, short_writes && size > 1 ? (size + 1) / 2 : size);
}
