/*
 * Reads and writes the remembered window scale in a per-user XML properties file, clamping it to
 * the editor's range in both directions.
 */
#include "editor/window/WindowSize.h"

#include <cmath>

namespace windowsize
{
namespace
{
    const juce::Identifier scaleKey { "windowScale" };
}

juce::PropertiesFile::Options options (const juce::String& applicationName)
{
    juce::PropertiesFile::Options result;
    result.applicationName = applicationName;
    result.filenameSuffix = ".settings";
    result.folderName = "Orlen Sound";
    result.osxLibrarySubFolder = "Application Support";
    result.millisecondsBeforeSaving = 0; // every change is written at once
    result.storageFormat = juce::PropertiesFile::storeAsXML;
    return result;
}

float load (const juce::String& applicationName)
{
    // Each call opens the file anew, so it sees what any other instance wrote.
    const juce::PropertiesFile file (options (applicationName));
    const auto value = (float) file.getDoubleValue (scaleKey, 1.0);
    if (!std::isfinite (value))
        return 1.0f;
    return juce::jlimit (minScale, maxScale, value);
}

void save (const juce::String& applicationName, float scale)
{
    // A non-finite scale would be stored as text that no later load can use.
    const float stored = std::isfinite (scale) ? juce::jlimit (minScale, maxScale, scale) : 1.0f;
    juce::PropertiesFile file (options (applicationName));
    // The value is stored with four decimals, so 1.25 is written as 1.2500.
    file.setValue (scaleKey, juce::String (stored, 4));
    // The file is written only when the value differs from what it held.
    file.saveIfNeeded();
}
} // namespace windowsize
