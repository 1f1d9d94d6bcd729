#pragma once
// Counts every operator new of the test program, for tests of "allocates nothing". The
// sanitizer brings its own operator new, so under it nothing is counted: such tests skip.
#include <cstddef>

namespace vk::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kCountsAllocations = false;
#else
inline constexpr bool kCountsAllocations = true;
#endif

/// Allocations made by the whole program so far.
std::size_t AllocationsSoFar();

}  // namespace vk::test
