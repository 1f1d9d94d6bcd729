// Storage of routine frames: free lists by size class, one set per thread, so frames of the
// same size are reused instead of going back to the heap. Frames larger than the biggest
// class (rare: a routine with big locals) use the heap directly.
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>  // Required for: poisoning kept frames, so a use after the end still shows
#define VK_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VK_POISON(p, n) ((void)(p), (void)(n))
#define VK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include "platform/runtime/Routine.h"

namespace vk {
namespace {

constexpr std::size_t kGrain = 64;       // size classes are multiples of this
constexpr std::size_t kClasses = 32;     // up to 2 KB
constexpr std::size_t kMaxKept = 256;    // frames kept per class; the rest go back to the heap

struct FreeFrame {
    FreeFrame* next;
};

struct FramePool {
    FreeFrame* lists[kClasses] = {};
    std::size_t kept[kClasses] = {};
    std::size_t fromHeap = 0;
    ~FramePool() {
        for (std::size_t c = 0; c < kClasses; ++c)
            while (FreeFrame* f = lists[c]) {
                VK_UNPOISON(f, (c + 1) * kGrain);
                lists[c] = f->next;
                ::operator delete(f);
            }
    }
};

FramePool& Pool() {
    thread_local FramePool pool;
    return pool;
}

std::size_t ClassOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

}  // namespace

std::size_t detail::RoutineFramesFromHeap() { return Pool().fromHeap; }

void* Routine::promise_type::operator new(std::size_t bytes) {
    const std::size_t c = ClassOf(bytes);
    FramePool& pool = Pool();
    if (c >= kClasses) {
        ++pool.fromHeap;
        return ::operator new(bytes);
    }
    if (FreeFrame* f = pool.lists[c]) {
        VK_UNPOISON(f, (c + 1) * kGrain);
        pool.lists[c] = f->next;
        --pool.kept[c];
        return f;
    }
    ++pool.fromHeap;
    return ::operator new((c + 1) * kGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t bytes) noexcept {
    const std::size_t c = ClassOf(bytes);
    FramePool& pool = Pool();
    if (c >= kClasses || pool.kept[c] >= kMaxKept) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = pool.lists[c];
    pool.lists[c] = f;
    ++pool.kept[c];
    VK_POISON(f, (c + 1) * kGrain);
}

}  // namespace vk
