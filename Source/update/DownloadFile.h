#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace orlensound::update
{
// Writes a download into a new file that only this user can read or write. The file
// is created exclusively and never through a link, so nothing that was placed at
// its name beforehand receives the download. Writes are buffered in 16 KiB.
class DownloadFile
{
public:
    DownloadFile();
    ~DownloadFile();

    // Creates the file; false when it exists already or cannot be made.
    bool create (const juce::File& file);

    bool write (const void* data, size_t size);

    // Writes out what is buffered; false when that fails (for example, a full disk).
    bool flush();

    void close();

private:
    struct Handle;
    std::unique_ptr<Handle> handle;
    juce::HeapBlock<char> buffer;
    size_t buffered = 0;

    JUCE_DECLARE_NON_COPYABLE (DownloadFile)
};
} // namespace orlensound::update
