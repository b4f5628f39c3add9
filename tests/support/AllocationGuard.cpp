#include "AllocationGuard.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && defined(__GLIBC__)
#define TSLV_INTERPOSE_MALLOC 1
#else
#define TSLV_INTERPOSE_MALLOC 0
#endif

namespace
{
// Every allocation on this thread, whether a guard is alive or not: a guard only compares
// the count at its end with the count at its start.
thread_local std::size_t allocationCount = 0;

/** Counts and allocates; nullptr when out of memory. */
void* allocate (std::size_t size) noexcept
{
    if (!TSLV_INTERPOSE_MALLOC)
        ++allocationCount; // otherwise malloc counts it
    return std::malloc (size == 0 ? 1 : size);
}

void* allocateAligned (std::size_t size, std::align_val_t alignment) noexcept
{
    if (!TSLV_INTERPOSE_MALLOC)
        ++allocationCount; // otherwise aligned_alloc counts it
    const auto align = static_cast<std::size_t> (alignment);
    size = (size + align - 1) / align * align;
    return std::aligned_alloc (align, size == 0 ? align : size);
}

void* orThrow (void* p)
{
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
} // namespace

namespace testing_support
{
AllocationGuard::AllocationGuard() : startCount (allocationCount) {}
std::size_t AllocationGuard::count() const { return allocationCount - startCount; }
} // namespace testing_support

// JUCE's HeapBlock and C libraries allocate with malloc directly, so those calls are
// counted too (glibc lets an executable interpose them). Sanitizer builds keep their own
// allocator and count operator new only.
#if TSLV_INTERPOSE_MALLOC
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);

    void* malloc (std::size_t size)
    {
        ++allocationCount;
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        ++allocationCount;
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        ++allocationCount;
        return __libc_realloc (p, size);
    }

    // Aligned allocations (FFT and DSP libraries use them) go through these.
    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        ++allocationCount;
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept { return memalign (alignment, size); }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        *result = memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }
}
#endif

void* operator new (std::size_t size) { return orThrow (allocate (size)); }
void* operator new[] (std::size_t size) { return orThrow (allocate (size)); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return orThrow (allocateAligned (size, a)); }
void* operator new[] (std::size_t size, std::align_val_t a) { return orThrow (allocateAligned (size, a)); }

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
