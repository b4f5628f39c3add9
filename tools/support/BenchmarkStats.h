#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace tools
{
/** CPU time of the calling thread, in seconds: what a block really cost, whatever else runs. */
inline double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

/** CPU time of the whole process (every thread), in seconds. */
inline double processSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

inline double wallSeconds()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

/** The value below which a fraction p (0..1) of the values lie. */
inline double percentile (std::vector<double> v, double p)
{
    std::sort (v.begin(), v.end());
    return v[std::min (v.size() - 1, (size_t) (p * (double) v.size()))];
}

/** Each block's least time over runs of the same blocks: the same blocks run every time, so
    the least is the block's own cost, free of whatever else the machine was doing. */
inline std::vector<double> leastPerBlock (const std::vector<std::vector<double>>& runs)
{
    std::vector<double> least (runs.front());
    for (const auto& run : runs)
        for (size_t i = 0; i < least.size() && i < run.size(); ++i)
            least[i] = std::min (least[i], run[i]);
    return least;
}
} // namespace tools
