#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brisel::resources
{
/** Bytes of one embedded file; null data and size 0 when it is missing. */
struct Bytes
{
    const char* data = nullptr;
    int size = 0;
};

/** The lookup by resource name that every generated resource table has. */
using NamedResourceGetter = const char* (*) (const char* resourceName, int& size);

/** Walks a resource table's file names in order and fetches the resource of the
    first exact (case-sensitive) match. */
Bytes fileInTable (const char* fileName, int tableSize, const char* const* resourceNames, const char* const* fileNames,
                   NamedResourceGetter getNamedResource);

/** One of the editor's pictures, typefaces or the wordmark, by file name. */
Bytes editorFile (const char* fileName);

/** The notices text, by file name ("THIRD-PARTY-NOTICES.txt"). */
Bytes noticesFile (const char* fileName);

/** An embedded picture decoded through JUCE's image cache; null when missing. */
juce::Image editorImage (const char* fileName);
} // namespace brisel::resources
