#pragma once

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

namespace tamril::service
{
// Runs body (begin, end) over [0, count) split into contiguous slices, one per
// worker thread (the calling thread takes the first slice).
inline void parallelFor (int count, const std::function<void (int, int)>& body, int maxThreads = 0)
{
    int threads = maxThreads > 0 ? maxThreads : (int)std::thread::hardware_concurrency();
    threads = std::clamp (threads, 1, 8);
    threads = std::min (threads, std::max (1, count / 16));
    if (threads <= 1)
    {
        body (0, count);
        return;
    }
    std::vector<std::thread> pool;
    const int slice = (count + threads - 1) / threads;
    for (int t = 1; t < threads; ++t)
    {
        const int b = t * slice, e = std::min (count, b + slice);
        if (b < e)
            pool.emplace_back ([&body, b, e]
                               { body (b, e); });
    }
    body (0, std::min (count, slice));
    for (auto& th : pool)
        th.join();
}
} // namespace tamril::service
