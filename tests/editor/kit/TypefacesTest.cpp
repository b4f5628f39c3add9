// The two embedded DM Sans typefaces: static TrueType files that JUCE loads
// from memory and draws with, including the ellipsis the menus end in.

#include "editor/art/ResourceFiles.h"

#include <gtest/gtest.h>

namespace
{
using resource_files::editorFile;

struct Face
{
    const char* fileName;
    const char* style;
};

// Each embedded file, with the style name its typeface must report.
constexpr Face faces[] = { { "DMSans-Regular.ttf", "Regular" }, { "DMSans-Bold.ttf", "Bold" } };

// Reads the named editor resource and builds a typeface from its bytes.
juce::Typeface::Ptr load (const char* fileName) { return resource_files::typeface (editorFile (fileName)); }

juce::Image render (juce::Typeface::Ptr typeface, const juce::String& text, float height)
{
    // The image is wide enough for a full line at 24 or a 60-high ellipsis. Text starts at x 10 on
    // a baseline at y 60.
    juce::Image image (juce::Image::ARGB, 1200, 80, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (typeface).withHeight (height));
    g.drawSingleLineText (text, 10, 60);
    return image;
}

// Counts pixels with alpha above 128, so faint antialiased edges are left out.
int inkedPixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 128;
    return count;
}

// Runs of inked columns, left to right: separate marks of a glyph.
int inkedColumnRuns (const juce::Image& image)
{
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        bool inked = false;
        for (int y = 0; y < image.getHeight() && !inked; ++y)
            inked = image.getPixelAt (x, y).getAlpha() > 128;
        // A run is counted where an inked column follows an empty one, so three dots with clear
        // columns between them give 3.
        runs += inked && !inRun;
        inRun = inked;
    }
    return runs;
}

TEST (Typefaces, AreStaticTrueTypeFiles)
{
    for (const auto& face : faces)
    {
        SCOPED_TRACE (face.fileName);
        uint32_t version = 0;
        // fontTables reports the file's table tags and its version. glyf must be present and none
        // of the variation tables may be, which makes the face static.
        const auto tables = resource_files::fontTables (editorFile (face.fileName), version);
        ASSERT_TRUE (tables.has_value());
        EXPECT_EQ (version, 0x00010000u) << "not a TrueType outline font";
        EXPECT_EQ (tables->count ("glyf"), 1u);
        for (const char* variable : { "fvar", "gvar", "avar", "HVAR", "MVAR", "cvar" })
            EXPECT_EQ (tables->count (variable), 0u) << variable;
    }
}

TEST (Typefaces, LoadFromMemoryAsDmSans)
{
    for (const auto& face : faces)
    {
        SCOPED_TRACE (face.fileName);
        const auto typeface = load (face.fileName);
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), "DM Sans");
        EXPECT_EQ (typeface->getStyle(), face.style);
    }
}

TEST (Typefaces, RenderAsciiAndTheEllipsis)
{
    juce::String ascii;
    // Builds the 95 printable ASCII characters from space to tilde.
    for (juce::juce_wchar c = 32; c < 127; ++c)
        ascii << juce::String::charToString (c);

    int regularInk = 0, boldInk = 0;
    for (const auto& face : faces)
    {
        SCOPED_TRACE (face.fileName);
        const auto typeface = load (face.fileName);
        ASSERT_NE (typeface, nullptr);

        // Every printable ASCII character and the ellipsis have a glyph of
        // their own (glyph 0 is the missing-glyph box).
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions (ascii + juce::String::charToString (0x2026), glyphs, offsets);
        // There must be one glyph per character: the 95 ASCII ones plus the ellipsis.
        ASSERT_EQ (glyphs.size(), ascii.length() + 1);
        for (int i = 0; i < glyphs.size(); ++i)
            EXPECT_NE (glyphs[i], 0) << "character " << i;

        // Each face's ink count is kept so the two weights can be compared after the loop.
        const int ink = inkedPixels (render (typeface, "Tessaline Vocal Effect 0123456789 +12 ST", 24.0f));
        EXPECT_GT (ink, 1000);
        (juce::String (face.style) == "Bold" ? boldInk : regularInk) = ink;

        // U+2026 draws as three separate dots.
        const auto ellipsis = render (typeface, juce::String::charToString (0x2026), 60.0f);
        EXPECT_EQ (inkedColumnRuns (ellipsis), 3);
    }
    // Integer arithmetic: bold needs more than 110% of the regular ink, so 2000 regular pixels
    // require over 2200 bold ones.
    EXPECT_GT (boldInk, regularInk * 11 / 10) << "the bold face should be visibly heavier";
}
} // namespace
