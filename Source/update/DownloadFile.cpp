/*
 * Buffers writes in 16 KiB and sends them to a file that create must make new: on Windows through
 * a file stream after refusing an existing file, elsewhere through a descriptor opened
 * exclusively, without following links, for the owner only. write and flush need a successful
 * create; close, which the destructor also runs, releases the handle and the buffer.
 */
#include "update/DownloadFile.h"

#if !JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace orlensound::update
{
namespace
{
    constexpr size_t bufferSize = 16384;
}

#if JUCE_WINDOWS
struct DownloadFile::Handle
{
    std::unique_ptr<juce::FileOutputStream> stream;

    bool open (const juce::File& file)
    {
        if (file.exists())
            return false;

        stream = std::make_unique<juce::FileOutputStream> (file, 0);
        return stream->openedOk();
    }

    bool writeAll (const char* data, size_t size) { return stream->write (data, size) && stream->getStatus().wasOk(); }

    bool sync()
    {
        stream->flush();
        return stream->getStatus().wasOk();
    }
};
#else
struct DownloadFile::Handle
{
    int descriptor = -1;

    ~Handle()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    bool open (const juce::File& file)
    {
        descriptor =
            ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        return descriptor >= 0;
    }

    bool writeAll (const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (descriptor, data, size);

            // An interrupted write is retried, and short writes continue where they stopped; any
            // other failure, or a write of zero bytes, returns false.
            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                return false;

            data += written;
            size -= (size_t) written;
        }

        return true;
    }

    bool sync() { return true; }
};
#endif

DownloadFile::DownloadFile() = default;

DownloadFile::~DownloadFile() { close(); }

bool DownloadFile::create (const juce::File& file)
{
    close();
    auto opened = std::make_unique<Handle>();

    // A failed open leaves the object closed, so later writes return false.
    if (!opened->open (file))
        return false;

    handle = std::move (opened);
    buffer.malloc (bufferSize);
    buffered = 0;
    return true;
}

bool DownloadFile::write (const void* data, size_t size)
{
    if (handle == nullptr)
        return false;

    // Example: with 10000 bytes buffered, 8000 more overflow, so the 10000 are flushed and the
    // 8000 buffered; a chunk of 16384 bytes or more skips the buffer.
    if (buffered + size > bufferSize)
    {
        if (!flush())
            return false;

        if (size >= bufferSize)
            return handle->writeAll (static_cast<const char*> (data), size);
    }

    std::memcpy (buffer.get() + buffered, data, size);
    buffered += size;
    return true;
}

bool DownloadFile::flush()
{
    if (handle == nullptr)
        return false;

    const auto pending = buffered;
    // The count is cleared before writing, so the bytes of a failed write are dropped, not
    // retried.
    buffered = 0;
    return handle->writeAll (buffer.get(), pending) && handle->sync();
}

void DownloadFile::close()
{
    handle.reset();
    buffer.free();
    buffered = 0;
}
} // namespace orlensound::update
