// Loaded into a run of the program with LD_PRELOAD (Linux): the allocation
// numbered RENBAN_FAILING_ALLOCATION fails, as when the system has no memory
// left to give. Allocations are counted from the program's first own act,
// which is to ignore SIGPIPE; what the dynamic loader and the C++ runtime
// allocate before it is left alone. At exit the count is written to the file
// named by RENBAN_ALLOCATION_COUNT ("unseen" where the first act never came),
// so that a run without a failure tells how many allocations there are to
// fail.
//
// Every function through which the C library and operator new allocate is
// taken here and passed on to glibc's own, which it exports as __libc_*.
#include <dlfcn.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

bool first_act_seen = false;
bool counting = false;
unsigned long counted = 0;

// True when this allocation is the one to fail.
bool fails_now() {
    if (!counting) {
        return false;
    }
    static const unsigned long failing = [] {
        const char* number = std::getenv("RENBAN_FAILING_ALLOCATION");
        return number != nullptr ? std::strtoul(number, nullptr, 10) : 0;
    }();
    if (++counted != failing) {
        return false;
    }
    errno = ENOMEM;
    return true;
}

__attribute__((destructor)) void write_count() {
    counting = false;  // what is allocated here is not the program's
    if (const char* path = std::getenv("RENBAN_ALLOCATION_COUNT")) {
        if (std::FILE* file = std::fopen(path, "w")) {
            if (first_act_seen) {
                std::fprintf(file, "%lu\n", counted);
            } else {
                std::fputs("unseen\n", file);
            }
            std::fclose(file);
        }
    }
}

}  // namespace

extern "C" {

using signal_handler = void (*)(int);

signal_handler signal(int number, signal_handler handler) {
    static const auto next_signal =
        reinterpret_cast<signal_handler (*)(int, signal_handler)>(dlsym(RTLD_NEXT, "signal"));
    if (number == SIGPIPE && !first_act_seen) {
        first_act_seen = counting = true;
    }
    return next_signal(number, handler);
}

void* malloc(std::size_t size) {
    return fails_now() ? nullptr : __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    return fails_now() ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* memory, std::size_t size) {
    return fails_now() ? nullptr : __libc_realloc(memory, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return fails_now() ? nullptr : __libc_memalign(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    return fails_now() ? nullptr : __libc_memalign(alignment, size);
}

int posix_memalign(void** memory, std::size_t alignment, std::size_t size) {
    if (fails_now()) {
        return ENOMEM;
    }
    void* const allocated = __libc_memalign(alignment, size);
    if (allocated == nullptr) {
        return ENOMEM;
    }
    *memory = allocated;
    return 0;
}

}  // extern "C"
