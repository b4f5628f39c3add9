/*
 * Computes a file's SHA-256 by handing the library hasher a stream wrapper that reads the file in
 * 64 KiB chunks and can stop between them. Afterwards sha256Of asks the wrapper whether reading
 * ended early, through a failed read or a stop request, and returns empty text instead of that
 * partial hash.
 */
#include "update/FileHash.h"

#include <juce_cryptography/juce_cryptography.h>

namespace orlensound::update
{
namespace
{
    // Feeds the file to the hash in 64 KiB chunks, asking shouldStop before each one, and
    // remembers whether the read failed or was stopped (the hash then sees an early end).
    class ChunkedFileStream final : public juce::InputStream
    {
    public:
        ChunkedFileStream (juce::FileInputStream& sourceToUse, const std::function<bool()>& shouldStopToUse) :
            source (sourceToUse), shouldStop (shouldStopToUse)
        {
        }

        bool endedEarly() const { return stopped || failed; }

        int read (void* destination, int bytesWanted) override
        {
            auto* out = static_cast<char*> (destination);
            int copied = 0;

            // Copies from the current chunk and refills it when it is used up, so one call may
            // span several chunks; when a refill fails or is stopped, only the bytes copied so far
            // are returned, and a return of 0 ends the hash.
            while (copied < bytesWanted && (position < filled || refill()))
            {
                const auto take = juce::jmin (bytesWanted - copied, filled - position);
                std::memcpy (out + copied, chunk.get() + position, (size_t) take);
                position += take;
                copied += take;
            }

            total += copied;
            return copied;
        }

        juce::int64 getTotalLength() override { return source.getTotalLength(); }
        bool isExhausted() override { return position >= filled && (endedEarly() || source.isExhausted()); }
        juce::int64 getPosition() override { return total; }
        bool setPosition (juce::int64) override { return false; }

    private:
        static constexpr int chunkSize = 65536;

        bool refill()
        {
            if (endedEarly())
                return false;

            if (shouldStop && shouldStop())
            {
                stopped = true;
                return false;
            }

            const auto got = source.read (chunk.get(), chunkSize);

            // A negative count or a failed stream status both count as a read error.
            if (got < 0 || source.getStatus().failed())
            {
                failed = true;
                return false;
            }

            position = 0;
            filled = got;
            // A read of zero bytes is the end of the file: nothing more is copied, and no error is
            // marked.
            return got > 0;
        }

        juce::FileInputStream& source;
        // Held by reference, so the function passed to sha256Of must outlive this stream, as it
        // does within that call.
        const std::function<bool()>& shouldStop;
        juce::HeapBlock<char> chunk { (size_t) chunkSize };
        int position = 0, filled = 0;
        juce::int64 total = 0;
        bool stopped = false, failed = false;
    };
} // namespace

juce::String sha256Of (const juce::File& file, const std::function<bool()>& shouldStop)
{
    juce::FileInputStream input (file);

    if (!input.openedOk())
        return {};

    ChunkedFileStream chunks (input, shouldStop);
    const juce::SHA256 hash (chunks);

    if (chunks.endedEarly())
        return {};

    return hash.toHexString();
}
} // namespace orlensound::update
