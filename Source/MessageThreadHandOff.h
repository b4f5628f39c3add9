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

    enum class Ran
    {
        onMessageThread,
        here
    };

    /** Runs the work on the message thread and waits for it: at once when called there, else
        posted and waited for. Work the message thread has not started within `patience` is
        taken back and run here instead, so a message thread that is blocked or gone delays
        the caller by that much and loses nothing. Work it has started is waited for up to
        `patience` once more; past that the caller goes on and the work finishes on its own. */
    Ran runAndWait (std::function<void()> job, std::chrono::milliseconds patience)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            job();
            return Ran::onMessageThread;
        }

        auto ticket = std::make_shared<Ticket>();
        const bool posted = post (
            [ticket, job]
            {
                {
                    const std::lock_guard<std::mutex> lock (ticket->mutex);
                    if (ticket->stage != Ticket::waiting)
                        return;
                    ticket->stage = Ticket::running;
                }
                job();
                {
                    const std::lock_guard<std::mutex> lock (ticket->mutex);
                    ticket->stage = Ticket::done;
                }
                ticket->changed.notify_all();
            });

        std::unique_lock<std::mutex> lock (ticket->mutex);
        if (!posted || !ticket->changed.wait_for (lock, patience, [&] { return ticket->stage != Ticket::waiting; }))
        {
            ticket->stage = Ticket::takenBack;
            lock.unlock();
            job();
            return Ran::here;
        }
        ticket->changed.wait_for (lock, patience, [&] { return ticket->stage == Ticket::done; });
        return Ran::onMessageThread;
    }

    /** After this, no posted job runs any more. Call it first thing in the owner's destructor. */
    void invalidate()
    {
        const std::lock_guard<std::mutex> lock (token->mutex);
        token->alive = false;
    }

private:
    /** One waited-for job: whoever moves it on from `waiting` runs it. */
    struct Ticket
    {
        enum Stage
        {
            waiting,
            running,
            done,
            takenBack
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
