/*
 * Gives every fixed position in the 960 x 600 base layout, as x, y, width, height in base pixels,
 * shared by the editor's constructor and Content's painting. The window limits span 0.75 to 2
 * times the base size at the same 1.6 aspect. Header keys sit inside the 40-high header bar and
 * the meters fill the 56-high footer bar.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where everything lies in the editor's 960 x 600 base layout. */
namespace brisel::layout
{
inline constexpr int baseWidth = 960;
inline constexpr int baseHeight = 600;
// 720 / 960 = 450 / 600 = 0.75 and 1920 / 960 = 1200 / 600 = 2, so both limits agree with the
// fixed aspect ratio.
inline constexpr int minWidth = 720, minHeight = 450;
inline constexpr int maxWidth = 1920, maxHeight = 1200;

inline const juce::Rectangle<int> logoArea { 280, 44, 400, 104 };
inline const juce::Rectangle<int> glowArea { 300, 152, 360, 258 };
inline const juce::Rectangle<int> sparkleLeftArea { 16, 46, 260, 160 };
inline const juce::Rectangle<int> sparkleRightArea { 684, 46, 260, 160 };

inline const juce::Rectangle<int> keyBox { 336, 450, 88, 40 };
inline const juce::Rectangle<int> scaleBox { 536, 450, 112, 40 };

// Each header key is 28 high at y 6, leaving 6 px above and below inside the 40-high header bar;
// neighbouring keys step 32 px apart.
inline const juce::Rectangle<int> menuKeyArea { 240, 6, 28, 28 };
inline const juce::Rectangle<int> saveKeyArea { 272, 6, 28, 28 };
inline const juce::Rectangle<int> presetFieldArea { 304, 6, 216, 28 };
inline const juce::Rectangle<int> previousKeyArea { 524, 6, 28, 28 };
inline const juce::Rectangle<int> nextKeyArea { 556, 6, 28, 28 };
inline const juce::Rectangle<int> aKeyArea { 684, 6, 28, 28 };
inline const juce::Rectangle<int> bKeyArea { 716, 6, 28, 28 };
inline const juce::Rectangle<int> copyKeyArea { 748, 6, 44, 28 };
inline const juce::Rectangle<int> undoKeyArea { 804, 6, 28, 28 };
inline const juce::Rectangle<int> redoKeyArea { 836, 6, 28, 28 };
inline const juce::Rectangle<int> settingsKeyArea { 876, 6, 28, 28 };
inline const juce::Rectangle<int> helpKeyArea { 908, 6, 28, 28 };

// The meters start at y 544 and are 56 high, exactly matching the footer bar.
inline const juce::Rectangle<int> inMeterArea { 24, 544, 120, 56 };
inline const juce::Rectangle<int> outMeterArea { 212, 544, 120, 56 };
inline const juce::Rectangle<int> engageArea { 800, 552, 136, 40 };
inline const juce::Rectangle<int> doubleArea { 360, 558, 92, 28 };
inline const juce::Rectangle<int> lowLatencyArea { 464, 558, 120, 28 };

inline const juce::Rectangle<int> headerBar { 0, 0, 960, 40 };
inline const juce::Rectangle<int> footerBar { 0, 544, 960, 56 };
// These 1-px lines fall between footer groups: 346 lies between the out meter (ending at 332) and
// the double key (starting at 360), and 786 lies just before the engage key at 800.
inline const juce::Rectangle<int> footerSeparators[] = { { 346, 554, 1, 36 },
                                                         { 594, 554, 1, 36 },
                                                         { 786, 554, 1, 36 } };
/** The header's title strip: from x 24 to at most x 234, text baseline box at y 21. */
inline constexpr float titleLeft = 24.0f, titleRight = 234.0f, titleTop = 21.0f, titleHeight = 14.0f;
// Content computes the width from the picture's aspect at this 10-px height.
inline const juce::Rectangle<float> wordmarkSlot { 24.0f, 8.0f, 0.0f, 10.0f }; // width follows the picture
} // namespace brisel::layout
