#pragma once

#include <juce_core/juce_core.h>

/** Words the editor shows that more than one of its files needs. */
namespace brisel::texts
{
/** The one-character ellipsis (U+2026) that ends menu items which open a dialog. */
inline const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);

inline constexpr const char* productName = "Corvanth Tessaline Vocal Effect Free Demo";
inline constexpr const char* version = "1.0.0";
inline constexpr const char* maker = "Orlen Sound";
/** Application name of the window-size settings file and of the update checker. */
inline constexpr const char* settingsName = "TessalineVocals";

/** The maker's site as a bare domain name, for the about box. */
juce::String makerDomain();
/** The product manual in the maker's site. */
juce::String manualAddress();

/** The command key as the platform names it in tooltips: Cmd on macOS, Ctrl elsewhere. */
juce::String commandKeyName();

/** Tooltip of a control, by the name the editor gives it ("pitch", "Menu", "Engage", ...). */
juce::String tooltipFor (const juce::String& control);

/** The LOW LATENCY tooltip with the latency the host is told about now. */
juce::String lowLatencyTooltip (int latencySamples, double sampleRate);
} // namespace brisel::texts
