/*
 * Finds embedded files by their original file name in the generated resource tables of the editor
 * and of the notices, and decodes editor pictures through JUCE's image cache.
 */
#include "editor/art/EmbeddedResources.h"

#include <BinaryData.h>
#include <OrlenNoticesData.h>

#include <cstring>

namespace brisel::resources
{
Bytes fileInTable (const char* fileName, int tableSize, const char* const* resourceNames, const char* const* fileNames,
                   NamedResourceGetter getNamedResource)
{
    // A null name finds nothing, and so does a name absent from the table: both give empty Bytes.
    if (fileName == nullptr)
        return {};
    // Linear scan; the first entry whose file name matches exactly wins.
    for (int i = 0; i < tableSize; ++i)
    {
        if (std::strcmp (fileNames[i], fileName) == 0)
        {
            Bytes bytes;
            // The getter fills in bytes.size for the named resource.
            bytes.data = getNamedResource (resourceNames[i], bytes.size);
            return bytes;
        }
    }
    return {};
}

Bytes editorFile (const char* fileName)
{
    return fileInTable (fileName, BinaryData::namedResourceListSize, BinaryData::namedResourceList,
                        BinaryData::originalFilenames, BinaryData::getNamedResource);
}

Bytes noticesFile (const char* fileName)
{
    return fileInTable (fileName, OrlenNoticesData::namedResourceListSize, OrlenNoticesData::namedResourceList,
                        OrlenNoticesData::originalFilenames, OrlenNoticesData::getNamedResource);
}

juce::Image editorImage (const char* fileName)
{
    const auto bytes = editorFile (fileName);
    // Missing or empty data gives a null image instead of asking the cache to decode nothing.
    if (bytes.data == nullptr || bytes.size <= 0)
        return {};
    return juce::ImageCache::getFromMemory (bytes.data, bytes.size);
}
} // namespace brisel::resources
