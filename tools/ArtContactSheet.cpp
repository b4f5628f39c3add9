// Composes the embedded artwork as the editor lays it out, for looking at:
// the scene with its shades, the glow and sparkle sprites at their places,
// the header and footer bars with the wordmark, and sample texts where the
// knobs put theirs. One 1x view with the sprites lit, one 1x view of the bare
// stage, and the lit view again at 2x.
//
//     ArtContactSheet [output.png]     (default: art-contact-sheet.png)

#include "editor/art/ResourceFiles.h"

#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{
// Finds an editor file among the embedded resources by name and decodes it. Callers test isValid
// where a missing image matters.
juce::Image embeddedImage (const juce::String& fileName)
{
    return resource_files::decode (resource_files::editorFile (fileName.toRawUTF8()));
}

// Colour picture with the mask's brightness as alpha, as the editor builds its sprites.
juce::Image sprite (const juce::String& name, int scale)
{
    const auto colour = embeddedImage (name + "@" + juce::String (scale) + "x.jpg");
    const auto mask = embeddedImage (name + "-alpha@" + juce::String (scale) + "x.png");
    // Returns an empty image unless both exist with the same bounds, so the pixel loop never reads
    // outside the mask.
    if (!colour.isValid() || !mask.isValid() || colour.getBounds() != mask.getBounds())
        return {};
    // Cleared to transparent so every pixel starts with zero alpha before the loop fills it.
    juce::Image result (juce::Image::ARGB, colour.getWidth(), colour.getHeight(), true);
    const juce::Image::BitmapData in (colour, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData alpha (mask, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
    // Each pixel keeps its colour and takes the mask pixel's brightness as alpha; a mid-grey mask
    // pixel of 128 gives an alpha of about 0.5.
    for (int y = 0; y < result.getHeight(); ++y)
        for (int x = 0; x < result.getWidth(); ++x)
            out.setPixelColour (x, y, in.getPixelColour (x, y).withAlpha (alpha.getPixelColour (x, y).getBrightness()));
    return result;
}

// Loads both embedded typefaces once; get then builds each font size from them.
struct Fonts
{
    juce::Typeface::Ptr regular = resource_files::typeface (resource_files::editorFile ("DMSans-Regular.ttf"));
    juce::Typeface::Ptr bold = resource_files::typeface (resource_files::editorFile ("DMSans-Bold.ttf"));

    juce::Font get (bool isBold, float height, float kerning) const
    {
        return juce::Font (isBold ? bold : regular).withHeight (height).withExtraKerningFactor (kerning);
    }
};

// Five dark copies (one unit up, down, left and right, plus 1.6 down) draw a rim and a shadow, and
// the coloured text goes on top last.
void drawText (juce::Graphics& g, const juce::String& text, juce::Font font, juce::Rectangle<float> area,
               juce::Colour colour)
{
    g.setFont (font);
    g.setColour (juce::Colours::black.withAlpha (0.42f));
    for (auto offset : { juce::Point<float> (0, 1), { 1, 0 }, { -1, 0 }, { 0, -1 }, { 0, 1.6f } })
        g.drawText (text, area + offset, juce::Justification::centred, false);
    g.setColour (colour);
    g.drawText (text, area, juce::Justification::centred, false);
}

// The editor's view at one pixel scale, in its 960 x 600 base layout.
juce::Image compose (int scale, bool lit, const Fonts& fonts)
{
    // Pixel size is the base layout times the scale, so scale 2 gives 1920 x 1200.
    juce::Image image (juce::Image::RGB, 960 * scale, 600 * scale, true);
    juce::Graphics g (image);
    // The outer transform scales up by the scale factor and this one scales down by it, so image
    // pixels land one-to-one on device pixels. The offset is given in base units: at 2x a sprite
    // at (300, 152) starts at device pixel (600, 304).
    const auto pixelExact = [scale] (float x, float y)
    { return juce::AffineTransform::scale (1.0f / static_cast<float> (scale)).translated (x, y); };
    // From here on every coordinate is in the 960 x 600 base layout.
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    // The scene starts at y 40, right under the 40-unit header bar.
    g.drawImageTransformed (embeddedImage ("scene@" + juce::String (scale) + "x.jpg"), pixelExact (0, 40));

    // Each row is centre x, centre y and radius of a radial darkening: 0.55 black at the centre,
    // 0.32 at 60% of the radius, clear at the rim.
    const float shades[][3] = { { 168, 332, 150 }, { 792, 332, 150 }, { 168, 484, 90 },
                                { 792, 484, 90 },  { 480, 470, 90 },  { 480, 508, 110 } };
    for (const auto& s : shades)
    {
        juce::ColourGradient shade (juce::Colours::black.withAlpha (0.55f), s[0], s[1], juce::Colours::transparentBlack,
                                    s[0] + s[2], s[1], true);
        shade.addColour (0.6, juce::Colours::black.withAlpha (0.32f));
        g.setGradientFill (shade);
        // The bounding box is the centre less the radius; the first shade spans (18, 182) to (318,
        // 482).
        g.fillEllipse (s[0] - s[2], s[1] - s[2], 2 * s[2], 2 * s[2]);
    }

    if (lit)
    {
        const struct
        {
            const char* name;
            float x, y;
        } sprites[] = { { "glow", 300, 152 }, { "sparkle-left-a", 16, 46 }, { "sparkle-right-b", 684, 46 } };
        for (const auto& s : sprites)
            g.drawImageTransformed (sprite (s.name, scale), pixelExact (s.x, s.y));
    }

    // Where the knobs and keys sit, faintly, and their texts as the editor places them.
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    // Here the third value is a diameter, not a radius: (168, 318, 150) draws a ring in the box
    // starting at (93, 243).
    for (auto [x, y, d] : { std::tuple { 168.f, 318.f, 150.f },
                            { 792.f, 318.f, 150.f },
                            { 168.f, 484.f, 64.f },
                            { 792.f, 484.f, 64.f },
                            { 480.f, 470.f, 64.f } })
        g.drawEllipse (x - d / 2, y - d / 2, d, d, 1.0f);
    g.drawRoundedRectangle ({ 336, 450, 88, 40 }, 6, 1);
    g.drawRoundedRectangle ({ 536, 450, 112, 40 }, 6, 1);

    const auto ink = juce::Colour (0xfff4f4f4), soft = juce::Colour (0xffa9abb0);
    drawText (g, "PITCH", fonts.get (true, 12.5f, 0.18f), { 53, 217, 230, 16.5f }, ink);
    drawText (g, "CRUSH", fonts.get (true, 12.5f, 0.18f), { 677, 217, 230, 16.5f }, ink);
    drawText (g, "OCTAVE UP", fonts.get (false, 10.5f, 0.14f), { 53, 399, 230, 14 }, soft);
    drawText (g, "CRUSHED", fonts.get (false, 10.5f, 0.14f), { 677, 399, 230, 14 }, soft);
    drawText (g, "-12", fonts.get (false, 9.5f, 0.1f), { 53.5f, 382.5f, 56, 12 }, soft);
    drawText (g, "+12", fonts.get (false, 9.5f, 0.1f), { 226.5f, 382.5f, 56, 12 }, soft);
    drawText (g, "SQUEAK", fonts.get (true, 11, 0.18f), { 96, 431, 144, 15 }, ink);
    drawText (g, "SHINE", fonts.get (true, 11, 0.18f), { 720, 431, 144, 15 }, ink);
    drawText (g, "SNAP", fonts.get (true, 11, 0.18f), { 408, 417, 144, 15 }, ink);
    drawText (g, "HARD", fonts.get (false, 9.5f, 0.14f), { 408, 505, 144, 12 }, soft);
    drawText (g, "TESSALINE VOCAL EFFECT", fonts.get (true, 12, 0.18f), { 300, 126, 360, 16 }, ink.withAlpha (0.78f));

    // The header (y 0 to 40) and footer (y 544 to 600) come after the scene and the texts, so they
    // cover anything that reaches into them.
    g.setColour (juce::Colours::black);
    g.fillRect (0, 0, 960, 40);
    g.fillRect (0, 544, 960, 56);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    // Three one-unit-wide divider lines, 36 units tall, inside the footer.
    for (int x : { 346, 594, 786 })
        g.fillRect (x, 554, 1, 36);

    const auto wordmark = embeddedImage ("orlen-sound-wordmark-white.png");
    // Without the embedded wordmark the header shows only the two text lines.
    if (wordmark.isValid())
    {
        g.setOpacity (1.0f);
        // High quality here because the wordmark is scaled to a 10-unit height instead of being
        // mapped pixel for pixel.
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // Keeps the aspect ratio at a height of 10; a 400 x 50 image becomes 80 units wide.
        const float width =
            static_cast<float> (wordmark.getWidth()) * 10.0f / static_cast<float> (wordmark.getHeight());
        g.drawImage (wordmark, { 24, 8, width, 10 }, juce::RectanglePlacement::stretchToFit);
    }
    g.setColour (ink);
    g.setFont (fonts.get (true, 9.5f, 0.1f));
    g.drawText ("CORVANTH", juce::Rectangle<float> (24, 21, 70, 14), juce::Justification::centredLeft, false);
    g.setColour (soft);
    g.setFont (fonts.get (false, 9.5f, 0.1f));
    g.drawText ("TESSALINE VOCAL EFFECT", juce::Rectangle<float> (84, 21, 150, 14), juce::Justification::centredLeft,
                false);
    return image;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::File output =
        juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "art-contact-sheet.png");

    const Fonts fonts;
    const int margin = 24, label = 28;
    // Two 960-wide columns and three margins give 1992 wide. The 1x row (600), the 2x row (1200),
    // two caption bands and three margins give 1928 tall.
    juce::Image sheet (juce::Image::RGB, 1920 + 3 * margin, 600 + 1200 + 2 * label + 3 * margin, true);
    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff2a2b30));
        g.setColour (juce::Colours::white);
        g.setFont (fonts.get (true, 16, 0));
        // Each caption band is one column wide and label tall, left-aligned at its top-left
        // corner.
        const auto caption = [&] (const juce::String& text, int x, int y)
        { g.drawText (text, x, y, 960, label, juce::Justification::centredLeft, false); };
        caption ("1x, sprites at full opacity (sparkles: left A, right B)", margin, margin);
        // The second column starts at 2 * 24 + 960 = 1008.
        caption ("1x, bare stage (frame 0)", 2 * margin + 960, margin);
        caption ("2x, sprites at full opacity", margin, 2 * margin + label + 600);
        g.drawImageAt (compose (1, true, fonts), margin, margin + label);
        g.drawImageAt (compose (1, false, fonts), 2 * margin + 960, margin + label);
        // The 2x view is 1920 wide, so it spans both columns of the row above.
        g.drawImageAt (compose (2, true, fonts), margin, 2 * margin + 2 * label + 600);
    }

    // JUCE's FileOutputStream appends to an existing file, so the old sheet is deleted first.
    output.deleteFile();
    juce::FileOutputStream stream (output);
    // Exits 1 when the file cannot be opened or the PNG cannot be encoded into it.
    if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream (sheet, stream))
    {
        std::cerr << "Could not write " << output.getFullPathName() << "\n";
        return 1;
    }
    std::cout << "Wrote " << output.getFullPathName() << "\n";
    return 0;
}
