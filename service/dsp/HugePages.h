#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tamril::service
{
// Asks the kernel to back the whole 2 MiB pages inside a large buffer that
// has not been touched yet with huge pages. A spectrogram of a few minutes
// is hundreds of megabytes, and mapping it 4 KiB at a time on first touch
// costs more than the arithmetic done in it. Only a hint: where the kernel
// declines, nothing changes.
inline void adviseHugePages (void* data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = std::uintptr_t (1) << 21;
    const auto begin = ((std::uintptr_t)data + huge - 1) & ~(huge - 1);
    const auto end = ((std::uintptr_t)data + bytes) & ~(huge - 1);
    if (end > begin)
        madvise ((void*)begin, end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// A vector of count values, each set to value, whose storage was advised
// before it was first written.
template <typename T>
std::vector<T> hugeVector (std::size_t count, const T& value = T())
{
    std::vector<T> v;
    v.reserve (count);
    adviseHugePages (v.data(), count * sizeof (T));
    v.assign (count, value);
    return v;
}
} // namespace tamril::service
