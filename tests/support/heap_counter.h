// Counts every heap allocation of a test program: each operator new, and each malloc,
// calloc and realloc of the process (the C library's own included). Linking the object
// library merida_heap_counter replaces the allocator entry points, so a test that uses
// it lives in a binary of its own.
#pragma once

namespace merida::test {

long newCount();     // operator new and new[] so far
long mallocCount();  // malloc, calloc and realloc so far (operator new goes through malloc)

}  // namespace merida::test
