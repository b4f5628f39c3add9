/*
 * Fetches update files over HTTP for one worker thread while any other thread may cancel: open
 * starts a request and checks its status, get reads the reply into memory, and download streams it
 * to a file. The stream is created and dropped only under lock, so cancel can reach a blocked
 * connect or read; once the cancelled flag is set, every later open fails at once.
 */
#include "update/Connection.h"

#include "update/DownloadFile.h"

namespace orlensound::update
{
namespace
{
    const juce::String cancelledText ("cancelled");
    const juce::String noAnswerText ("no answer from the update server (are you online?)");
} // namespace

Connection::~Connection() { dropStream(); }

void Connection::dropStream()
{
    const juce::ScopedLock held (lock);
    stream.reset();
}

void Connection::cancel()
{
    // The flag is set before the lock is taken, so an open that creates its stream after this
    // still sees the flag and cancels that stream itself.
    cancelled.exchange (true);

    const juce::ScopedLock held (lock);

    if (stream != nullptr)
        stream->cancel();
}

bool Connection::open (const juce::String& address, const juce::String& extraHeaders, Got& got, bool allowCutShort)
{
    if (cancelled.load())
    {
        got.error = cancelledText;
        return false;
    }

    juce::WebInputStream* request = nullptr;

    {
        const juce::ScopedLock held (lock);
        stream = std::make_unique<juce::WebInputStream> (juce::URL (address), false);
        // Redirects are not followed, so a request stays on the given address; connecting gives up
        // after 20000 ms.
        stream->withConnectionTimeout (20000).withNumRedirectsToFollow (0);

        if (extraHeaders.isNotEmpty())
            stream->withExtraHeaders (extraHeaders);

        if (cancelled.load())
            stream->cancel();

        request = stream.get();
    }

    // Only this thread replaces or deletes the stream, so it stays valid outside the lock.
    const auto connected = request->connect (nullptr);

    if (connected)
    {
        got.status = request->getStatusCode();

        if (cancelled.load())
            got.error = cancelledText;
        else if (request->isError() && !(got.status == 200 && allowCutShort))
            got.error = noAnswerText;
        else if (got.status != 200)
            got.error = "the update server answered " + juce::String (got.status);
    }
    else
    {
        got.status = 0;
        got.error = cancelled.load() ? cancelledText : noAnswerText;
    }

    if (got.error.isEmpty())
        return true;

    // A failed open drops its stream, so get and download read from stream only after open
    // returned true.
    dropStream();
    return false;
}

Connection::Got Connection::get (const juce::String& address, int maxBytes)
{
    Got got;

    if (!open (address, "Cache-Control: no-cache\r\n", got))
        return got;

    {
        // The writer fills got.body from its start; the flush below sets the block's size to the
        // bytes written.
        juce::MemoryOutputStream body (got.body, false);
        juce::HeapBlock<char> chunk (16384);

        while (!cancelled.load())
        {
            const auto read = stream->read (chunk.get(), 16384);

            if (read <= 0)
                break;

            body.write (chunk.get(), (size_t) read);

            // The limit is checked after each chunk, so the error comes at most 16384 bytes past
            // maxBytes, and body keeps what was read.
            if ((juce::int64) body.getDataSize() > (juce::int64) maxBytes)
            {
                got.error = "the reply was too large";
                break;
            }
        }

        body.flush();
    }

    dropStream();

    if (cancelled.load())
        got.error = cancelledText;

    return got;
}

Connection::Got Connection::download (const juce::String& address, const juce::File& target, juce::int64 expectedSize,
                                      const Progress& progress)
{
    Got got;

    // A reply that arrives whole before the first read may already carry the
    // transfer's error; the size check below names a cut-short download properly.
    if (!open (address, {}, got, true))
        return got;

    // The download folder is fresh and private; anything at the file's name is stale.
    if (target.existsAsFile())
        target.deleteFile();

    DownloadFile file;

    if (!file.create (target))
    {
        dropStream();
        got.error = "could not write to " + target.getParentDirectory().getFullPathName();
        return got;
    }

    juce::HeapBlock<char> chunk (65536);
    juce::int64 total = 0;

    while (!cancelled.load())
    {
        const auto read = stream->read (chunk.get(), 65536);

        if (read <= 0)
            break;

        total += read;

        // Stops as soon as the running total passes the listed size, before those bytes reach the
        // file.
        if (total > expectedSize)
        {
            got.error = "the download is larger than the update list says";
            break;
        }

        if (!file.write (chunk.get(), (size_t) read))
        {
            got.error = "could not write the download (is the disk full?)";
            break;
        }

        // A progress callback that returns false cancels the whole connection, not just this
        // download.
        if (progress && !progress (total))
            cancelled.exchange (true);
    }

    // Flushing the buffered tail can fail on its own; an earlier error keeps its message.
    if (!file.flush() && got.error.isEmpty())
        got.error = "could not write the download (is the disk full?)";

    dropStream();

    // A transfer with no other error still fails unless exactly expectedSize bytes arrived; 900 of
    // 1000 bytes names both numbers.
    if (cancelled.load())
        got.error = cancelledText;
    else if (got.error.isEmpty() && total != expectedSize)
        got.error =
            "the download stopped part way (" + juce::String (total) + " of " + juce::String (expectedSize) + " bytes)";

    file.close();
    return got;
}
} // namespace orlensound::update
