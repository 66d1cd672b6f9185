// Fails and records the calls that finish a file, for the tests of how a run replaces one.
//
// Preloaded (LD_PRELOAD) with STENCIL_FAIL_CLOSE=NAME, close(2) of the temporary file of the
// output NAME (".NAME.stencil-sheets-...") closes it and then reports EIO, as a file system
// may that writes back only at close. With STENCIL_SYNC_LOG=FILE, every fsync(2) and
// renameat(2) appends a line to FILE: "fsync NAME" (the last part of the descriptor's path)
// or "rename OLD NEW", as the program named them. With STENCIL_FAIL_READ=NAME:FROM:TO,
// pread(2) of the file NAME (the last part of its path) fails with EIO wherever the bytes it
// asks for meet those from offset FROM to TO: a font whose glyphs cannot be read once loaded.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// The last part of the path that `fd` is open on; empty when unknown.
static void name_of(int fd, char* name, size_t size) {
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    path[n < 0 ? 0 : n] = 0;
    const char* slash = strrchr(path, '/');
    snprintf(name, size, "%s", slash ? slash + 1 : path);
}

static void log_line(const char* line) {
    const char* path = getenv("STENCIL_SYNC_LOG");
    if (!path) return;
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ssize_t ignored = write(fd, line, strlen(line));
    (void)ignored;
    close(fd);
}

int close(int fd) {
    static int (*real_close)(int);
    if (!real_close) real_close = (int (*)(int))dlsym(RTLD_NEXT, "close");
    const char* target = getenv("STENCIL_FAIL_CLOSE");
    char name[4096] = "", prefix[512] = "";
    if (target) {
        name_of(fd, name, sizeof name);
        snprintf(prefix, sizeof prefix, ".%s.stencil-sheets-", target);
    }
    int r = real_close(fd);
    if (r != 0 || !target || strncmp(name, prefix, strlen(prefix)) != 0) return r;
    errno = EIO;
    return -1;
}

int fsync(int fd) {
    static int (*real_fsync)(int);
    if (!real_fsync) real_fsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    char name[4096], line[4200];
    name_of(fd, name, sizeof name);
    snprintf(line, sizeof line, "fsync %s\n", name);
    log_line(line);
    return real_fsync(fd);
}

int renameat(int old_dir, const char* old_name, int new_dir, const char* new_name) {
    static int (*real_renameat)(int, const char*, int, const char*);
    if (!real_renameat) real_renameat = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    char line[8300];
    snprintf(line, sizeof line, "rename %s %s\n", old_name, new_name);
    log_line(line);
    return real_renameat(old_dir, old_name, new_dir, new_name);
}

// Whether STENCIL_FAIL_READ names the file `fd` is open on and [offset, offset + size) meets
// its range.
static int read_fails(int fd, off_t offset, size_t size) {
    const char* rule = getenv("STENCIL_FAIL_READ");
    char target[4096], name[4096];
    long long from, to;
    if (!rule || sscanf(rule, "%4095[^:]:%lld:%lld", target, &from, &to) != 3) return 0;
    name_of(fd, name, sizeof name);
    return strcmp(name, target) == 0 && offset < to && offset + (long long)size > from;
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    static ssize_t (*real_pread)(int, void*, size_t, off_t);
    if (!real_pread) real_pread = (ssize_t(*)(int, void*, size_t, off_t))dlsym(RTLD_NEXT, "pread");
    if (read_fails(fd, offset, size)) {
        errno = EIO;
        return -1;
    }
    return real_pread(fd, buffer, size, offset);
}

ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) { return pread(fd, buffer, size, offset); }
