/*
 * A two-row stereo dot meter with a readout of the louder channel. push converts new peaks to
 * decibels, lets each row fall at a fixed rate, and repaints only the bands whose lit-dot count or
 * readout text changed. paint then redraws only the rows that meet the clip, and after them the
 * texts from layout(). The meter spans -48 dB, with no dots lit, to 0 dB, with every dot lit.
 */
#include "editor/kit/LedMeter.h"

#include "editor/kit/Palette.h"

#include <cmath>

namespace brisel
{
namespace
{
    constexpr float dotPitch = 6.6f;
    constexpr float dotSize = 4.0f;

    float levelOf (float peak)
    {
        // Converts a linear peak to decibels, floored at silentDb, so a peak of 0.5 gives about
        // -6.02. A zero or negative peak returns silentDb directly and never reaches log10.
        return peak > 0.0f ? juce::jmax (20.0f * std::log10 (peak), LedMeter::silentDb) : LedMeter::silentDb;
    }

    float fallTowards (float shown, float target, float fall)
    {
        // A rise jumps straight to the target; a fall moves at most fall per call. For example,
        // shown -10 with target -30 and fall 0.5 gives -10.5.
        return shown > target ? juce::jmax (shown - fall, target) : target;
    }
} // namespace

LedMeter::LedMeter (const Fonts& fontsToUse, juce::String labelText) :
    fonts (&fontsToUse), label (std::move (labelText))
{
    setInterceptsMouseClicks (false, false);
    setOpaque (true);
}

int LedMeter::litDots (float levelDb)
{
    // Maps -48 dB to 0 and 0 dB to 1; values below or above clamp to no dots or all dots.
    const float q = (levelDb + 48.0f) / 48.0f;
    if (q < 0.0f)
        return 0;
    if (q > 1.0f)
        return dotsPerRow;
    return (int) std::nearbyint (q * (float) dotsPerRow); // halves to even
}

juce::String LedMeter::readout (float levelDb)
{
    // Levels at or below -48.5 read -INF DB; others show one decimal, so -12.34 gives -12.3 DB.
    if (levelDb <= -48.5f)
        return "-INF DB";
    return juce::String (levelDb, 1) + " DB";
}

// Row 0 sits 5 units above the middle and row 1 sits 4 units below it; layout() centres the L and
// R letters on these rows.
float LedMeter::rowCentre (int row, float height) { return height / 2.0f - 5.0f + (row == 0 ? 0.0f : 9.0f); }

// Dots start 12 units in and are dotPitch apart. y moves up by 2 so each 4-unit dot is centred on
// its row.
juce::Point<float> LedMeter::dotPosition (int k, float rowY) { return { 12.0f + dotPitch * (float) k, rowY - 2.0f }; }

LedMeter::Repaint LedMeter::push (float peakLeft, float peakRight, double elapsedSeconds)
{
    const std::array<int, 2> dotsBefore { litDots (leftDb), litDots (rightDb) };
    const auto textBefore = readout (shownDb);

    // The fall in dB for the time since the last push.
    const auto fall = (float) (elapsedSeconds * (double) releaseDbPerSecond);
    leftDb = fallTowards (leftDb, levelOf (peakLeft), fall);
    rightDb = fallTowards (rightDb, levelOf (peakRight), fall);
    shownDb = juce::jmax (leftDb, rightDb);

    Repaint result;
    const std::array<int, 2> dotsAfter { litDots (leftDb), litDots (rightDb) };
    const auto h = (float) getHeight();
    for (int row = 0; row < 2; ++row)
    {
        if (dotsBefore[(size_t) row] == dotsAfter[(size_t) row])
            continue;
        const int lo = juce::jmin (dotsBefore[(size_t) row], dotsAfter[(size_t) row]);
        const int hi = juce::jmax (dotsBefore[(size_t) row], dotsAfter[(size_t) row]);
        const float r = rowCentre (row, h);
        // The band covers the changed dots with one unit to spare on each side. With lo 2 and hi 5
        // it runs from 24 to 44 around dots 2 to 4, which span 25.2 to 42.4. Vertically it covers
        // r ± 3 around the 4-unit dots.
        const int left = (int) std::floor ((float) lo * dotPitch + 11.0f);
        const int right = (int) std::ceil ((float) (hi - 1) * dotPitch + 17.0f);
        const int top = (int) std::floor (r - 3.0f), bottom = (int) std::ceil (r + 3.0f);
        result.areas[(size_t) result.count++] = { left, top, right - left, bottom - top };
    }
    if (readout (shownDb) != textBefore)
    {
        // The same vertical band as the readout text in layout(), across the full width.
        const int top = (int) std::floor (h - 15.0f), bottom = (int) std::ceil (h - 2.0f);
        result.areas[(size_t) result.count++] = { 0, top, getWidth(), bottom - top };
    }

    for (int i = 0; i < result.count; ++i)
        repaint (result.areas[(size_t) i]);
    return result;
}

Layout LedMeter::layout() const
{
    const auto b = getLocalBounds().toFloat();
    const float w = b.getWidth(), h = b.getHeight();
    const auto& p = palette();
    const auto letterFont = fonts->get (true, 7.5f, 0.0f);
    Layout result;
    result.texts.push_back (
        { label, fonts->get (true, 11.0f, 0.16f), { b.getX(), 2.0f, w, 14.0f }, juce::Justification::centred, p.text });
    result.texts.push_back ({ readout (shownDb),
                              fonts->get (false, 10.0f, 0.1f),
                              { b.getX(), b.getY() + h - 15.0f, w, 13.0f },
                              juce::Justification::centred,
                              p.textDim });
    result.texts.push_back (
        { "L", letterFont, { 0.0f, h / 2.0f - 10.0f, 8.0f, 10.0f }, juce::Justification::centredLeft, p.textDim });
    result.texts.push_back (
        { "R", letterFont, { 0.0f, h / 2.0f - 1.0f, 8.0f, 10.0f }, juce::Justification::centredLeft, p.textDim });
    return result;
}

void LedMeter::paint (juce::Graphics& g)
{
    const auto& p = palette();
    g.fillAll (p.background);

    const auto clip = g.getClipBounds().toFloat();
    const float h = (float) getHeight();
    const std::array<float, 2> levels { leftDb, rightDb };
    for (int row = 0; row < 2; ++row)
    {
        const float r = rowCentre (row, h);
        if (clip.getY() > r + 3.0f || clip.getBottom() < r - 3.0f)
            continue; // a repaint of the other row or the readout
        const int lit = litDots (levels[(size_t) row]);
        for (int k = 0; k < dotsPerRow; ++k)
        {
            // Lit dots use the text colour, except the last dot, which takes the accent; unlit
            // dots use the text colour at 0.22 alpha.
            const auto colour = k < lit ? (k == dotsPerRow - 1 ? p.accent : p.text) : p.text.withAlpha (0.22f);
            g.setColour (colour);
            g.fillEllipse (juce::Rectangle<float> (dotSize, dotSize).withPosition (dotPosition (k, r)));
        }
    }
    layout().draw (g);
}
} // namespace brisel
