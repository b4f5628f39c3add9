#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The remembered window size: one number, the scale (window width / 960), in a small
// per-user settings file shared by every instance of the plug-in.
namespace windowsize
{
/** The sizes the settings menu offers: 720 x 450, 960 x 600, 1200 x 750, 1440 x 900, 1920 x 1200. */
inline constexpr float scales[5] = { 0.75f, 1.0f, 1.25f, 1.5f, 2.0f };

/** Every scale that is loaded or saved is clamped to this range (the editor's resize limits). */
inline constexpr float minScale = 0.75f;
inline constexpr float maxScale = 2.0f;

/** The settings file's options: "<applicationName>.settings" in the folder "Orlen Sound",
    saved as XML at every change. */
juce::PropertiesFile::Options options (const juce::String& applicationName);

/** The stored scale clamped to 0.75..2.0; 1.0 without a file or key, or for a value that
    is not finite as a float. Text that is not a number reads as 0 (so 0.75). */
float load (const juce::String& applicationName);

/** Stores the scale clamped to 0.75..2.0 with four decimals, keeping the file's other keys.
    A file that cannot be written is ignored: the size is simply not remembered. */
void save (const juce::String& applicationName, float scale);
} // namespace windowsize
