#pragma once

#include <juce_events/juce_events.h>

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
        whatever called this has returned. */
    void post (std::function<void()> job)
    {
        juce::MessageManager::callAsync (
            [token = token, job = std::move (job)]
            {
                const std::lock_guard<std::mutex> lock (token->mutex);
                if (token->alive)
                    job();
            });
    }

    /** After this, no posted job runs any more. Call it first thing in the owner's destructor. */
    void invalidate()
    {
        const std::lock_guard<std::mutex> lock (token->mutex);
        token->alive = false;
    }

private:
    struct Token
    {
        std::mutex mutex;
        bool alive = true;
    };

    std::shared_ptr<Token> token = std::make_shared<Token>();

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHandOff)
};
} // namespace tslv
