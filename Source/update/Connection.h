#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

namespace orlensound::update
{
// The update checker's only way onto the network: one request at a time, owned by
// one worker job. Any thread may cancel it; a cancelled connection stays cancelled.
class Connection
{
public:
    struct Got
    {
        int status = 0;
        juce::MemoryBlock body;
        juce::String error;
    };

    using Progress = std::function<bool (juce::int64 bytesSoFar)>;

    Connection() = default;
    ~Connection();

    // True when the stream is open with status 200 and ready to read. With
    // allowCutShort, a reply that connected with status 200 but has already ended in a
    // transfer error still opens, so the caller can say how much of it arrived.
    bool open (const juce::String& address, const juce::String& extraHeaders, Got& got, bool allowCutShort = false);

    // Fetches a reply into memory; more than maxBytes is an error.
    Got get (const juce::String& address, int maxBytes);

    // Streams a reply into a new file (see DownloadFile); the body stays empty.
    Got download (const juce::String& address, const juce::File& target, juce::int64 expectedSize,
                  const Progress& progress);

    // Safe from any thread: makes a blocked connect or read return promptly.
    void cancel();

    bool isCancelled() const { return cancelled.load(); }

private:
    void dropStream();

    juce::CriticalSection lock;
    std::unique_ptr<juce::WebInputStream> stream;
    std::atomic<bool> cancelled { false };

    JUCE_DECLARE_NON_COPYABLE (Connection)
};
} // namespace orlensound::update
