// Makes allocations fail, for the tests of how the program meets memory running out.
//
// Preloaded (LD_PRELOAD) with STENCIL_FAIL_ALLOC=N, the Nth call of malloc, calloc or realloc
// in the process, counted from 1, returns null with errno ENOMEM; with "N+" that call and
// every later one fail. operator new, FreeType and the C library allocate through these, so
// their failures follow. STENCIL_COUNT_ALLOC=FILE writes the number of calls to FILE when
// the process exits.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);

// Counted atomically: a run's threads allocate at once, and "N" must fail one call only.
static unsigned long calls, fail_at;
static int fail_every_later, configured;

static void configure(void) {
    configured = 1;
    const char* at = getenv("STENCIL_FAIL_ALLOC");
    if (!at) return;
    char* end;
    fail_at = strtoul(at, &end, 10);
    fail_every_later = *end == '+';
}

// The first call is made before main, on the process's one thread, and configures it.
static int fails(void) {
    if (!configured) configure();
    const unsigned long call = __atomic_add_fetch(&calls, 1, __ATOMIC_RELAXED);
    if (fail_at == 0 || call < fail_at || (call > fail_at && !fail_every_later)) return 0;
    errno = ENOMEM;
    return 1;
}

void* malloc(size_t size) { return fails() ? NULL : __libc_malloc(size); }

void* calloc(size_t count, size_t size) {
    return fails() ? NULL : __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) { return fails() ? NULL : __libc_realloc(p, size); }

__attribute__((destructor)) static void report_count(void) {
    const char* path = getenv("STENCIL_COUNT_ALLOC");
    if (!path) return;
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    char text[32];
    int n = snprintf(text, sizeof text, "%lu\n", __atomic_load_n(&calls, __ATOMIC_RELAXED));
    if (write(fd, text, (size_t)n) != n) unlink(path);
    close(fd);
}
