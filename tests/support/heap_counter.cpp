// The counting allocator entry points behind heap_counter.h.
#include "tests/support/heap_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define MERIDA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MERIDA_ASAN 1
#endif
#endif

namespace {
std::atomic<long> gNews{0};
std::atomic<long> gMallocs{0};
}  // namespace

namespace merida::test {
long newCount() { return gNews.load(); }
long mallocCount() { return gMallocs.load(); }
}  // namespace merida::test

void* operator new(std::size_t n) {
    ++gNews;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

#ifdef MERIDA_ASAN
// Under the sanitizers their allocator serves every malloc and tells of each block.
// (Declared here: GCC ships the runtime's function without its header.)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
void countMalloc(const volatile void*, std::size_t) { ++gMallocs; }
void ignoreFree(const volatile void*) {}
const int gHooked = __sanitizer_install_malloc_and_free_hooks(countMalloc, ignoreFree);
}  // namespace
#else
// Every malloc, calloc and realloc of the process is counted on its way to the C
// library's allocator, the calls inside the C library too (a directory stream, say).
extern "C" void* __libc_malloc(std::size_t n);
extern "C" void* __libc_calloc(std::size_t count, std::size_t n);
extern "C" void* __libc_realloc(void* p, std::size_t n);
extern "C" void* malloc(std::size_t n) noexcept {
    ++gMallocs;
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t count, std::size_t n) noexcept {
    ++gMallocs;
    return __libc_calloc(count, n);
}
extern "C" void* realloc(void* p, std::size_t n) noexcept {
    ++gMallocs;
    return __libc_realloc(p, n);
}
#endif
