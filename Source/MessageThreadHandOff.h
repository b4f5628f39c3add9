#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tslv
{
/** Runs work that belongs to the message thread: at once when called there, else posted
    to it. Posted work is skipped once its owner has called invalidate() (or destroyed
    this), and an owner being destroyed on another thread waits for a job that is running. */
class MessageThreadHandOff
{
public:
    MessageThreadHandOff() = default;
    ~MessageThreadHandOff() { invalidate(); }

    void run (std::function<void()> job)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            job();
            return;
        }

        post (std::move (job));
    }

    /** Posts the work to the message thread even when called there, so that it runs after
        whatever called this has returned. False when there is no message thread to post to. */
    bool post (std::function<void()> job)
    {
        return juce::MessageManager::callAsync (
            [token = token, job = std::move (job)]
            {
                const std::lock_guard<std::mutex> lock (token->mutex);
                if (token->alive)
                    job();
            });
    }

    /** Runs the work on the message thread and waits for it: at once when called there, else
        posted and waited for, up to `toStart` for the message thread to take it up and then up to
        `toFinish` for it to end. Past either the caller goes on and the work still runs on the
        message thread, later; only where there is no message thread to post to does it run here. */
    void runAndWait (std::function<void()> job, std::chrono::milliseconds toStart, std::chrono::milliseconds toFinish)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            job();
            return;
        }

        auto ticket = std::make_shared<Ticket>();
        const bool posted = post (
            [ticket, job]
            {
                {
                    const std::lock_guard<std::mutex> lock (ticket->mutex);
                    ticket->stage = Ticket::running;
                }
                ticket->changed.notify_all();
                job();
                {
                    const std::lock_guard<std::mutex> lock (ticket->mutex);
                    ticket->stage = Ticket::done;
                }
                ticket->changed.notify_all();
            });
        if (!posted)
        {
            job();
            return;
        }

        std::unique_lock<std::mutex> lock (ticket->mutex);
        if (ticket->changed.wait_for (lock, toStart, [&] { return ticket->stage != Ticket::waiting; }))
            ticket->changed.wait_for (lock, toFinish, [&] { return ticket->stage == Ticket::done; });
    }

    /** After this, no posted job runs any more. Call it first thing in the owner's destructor. */
    void invalidate()
    {
        const std::lock_guard<std::mutex> lock (token->mutex);
        token->alive = false;
    }

private:
    /** How far one waited-for job has come. */
    struct Ticket
    {
        enum Stage
        {
            waiting,
            running,
            done
        };
        std::mutex mutex;
        std::condition_variable changed;
        Stage stage = waiting;
    };

    struct Token
    {
        std::mutex mutex;
        bool alive = true;
    };

    std::shared_ptr<Token> token = std::make_shared<Token>();

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHandOff)
};
} // namespace tslv
