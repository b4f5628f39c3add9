#pragma once

#include <thread>
#include <vector>

/** Runs job (0) .. job (count - 1) side by side, each on a thread of its own where one can be
    had (else on the calling thread), and returns once all have finished. The delay
    measurements are made of independent voices; run side by side, a first prepare at a new
    rate waits for a few voices' worth of work rather than all of them in turn. */
template <typename Job> void runSideBySide (int count, const Job& job)
{
    std::vector<std::thread> workers;
    workers.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        try
        {
            workers.emplace_back ([&job, i] { job (i); });
        }
        catch (...) // no thread to be had: measure here instead
        {
            job (i);
        }
    }
    for (auto& worker : workers)
        worker.join();
}
