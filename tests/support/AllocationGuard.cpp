#include "AllocationGuard.h"

#include <cstdlib>
#include <new>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && defined(__GLIBC__)
#define TSLV_INTERPOSE_MALLOC 1
#else
#define TSLV_INTERPOSE_MALLOC 0
#endif

namespace
{
thread_local bool guarded = false;
thread_local std::size_t guardedCount = 0;

void* allocate (std::size_t size)
{
    if (!TSLV_INTERPOSE_MALLOC && guarded)
        ++guardedCount; // otherwise malloc counts it
    if (size == 0)
        size = 1;
    if (void* p = std::malloc (size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (!TSLV_INTERPOSE_MALLOC && guarded)
        ++guardedCount; // otherwise aligned_alloc counts it
    const auto align = static_cast<std::size_t> (alignment);
    size = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc (align, size == 0 ? align : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace testing_support
{
AllocationGuard::AllocationGuard() : startCount (guardedCount), wasGuarded (guarded) { guarded = true; }
AllocationGuard::~AllocationGuard() { guarded = wasGuarded; }
std::size_t AllocationGuard::count() const { return guardedCount - startCount; }
std::size_t guardedAllocationsOnThisThread() { return guardedCount; }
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
        if (guarded)
            ++guardedCount;
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        if (guarded)
            ++guardedCount;
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        if (guarded)
            ++guardedCount;
        return __libc_realloc (p, size);
    }

    // Aligned allocations (FFT and DSP libraries use them) go through these.
    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        if (guarded)
            ++guardedCount;
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept { return memalign (alignment, size); }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        *result = memalign (alignment, size);
        return *result != nullptr ? 0 : 12; // ENOMEM
    }
}
#endif

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
