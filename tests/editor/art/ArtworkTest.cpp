// The embedded pictures as JUCE decodes them: sizes, formats, the 1x/2x and
// colour/mask pairing, transparent borders, and the scene staying dark where
// the editor puts light text.

#include "editor/art/ResourceFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>

namespace
{
using resource_files::decode;
using resource_files::editorFile;

// One embedded picture: a colour JPEG and, when hasMask is set, a greyscale alpha PNG of the same
// size, each at 1x and 2x.
struct Picture
{
    const char* name; // file name without "@1x.jpg" and the like
    int width;        // at 1x, in base-layout units
    int height;
    bool hasMask;
};

// The scene is the only entry without a mask; the tests below derive every file name they open
// from these entries.
constexpr std::array<Picture, 6> pictures { {
    { "scene", 960, 504, false },
    { "glow", 360, 258, true },
    { "sparkle-left-a", 260, 160, true },
    { "sparkle-left-b", 260, 160, true },
    { "sparkle-right-a", 260, 160, true },
    { "sparkle-right-b", 260, 160, true },
} };

juce::String colourFile (const Picture& p, int scale)
{
    return juce::String (p.name) + "@" + juce::String (scale) + "x.jpg";
}

juce::String maskFile (const Picture& p, int scale)
{
    return juce::String (p.name) + "-alpha@" + juce::String (scale) + "x.png";
}

// Looks the name up among the embedded editor files and decodes it; callers check isValid before
// using the result.
juce::Image decodeFile (const juce::String& fileName) { return decode (editorFile (fileName.toRawUTF8())); }

// A masked picture paired with one scale it is loaded at; the loops unpack it with structured
// bindings.
struct Sprite
{
    Picture picture;
    int scale;
};

// Every picture with a mask, at 1x and at 2x.
std::vector<Sprite> spritesAtBothScales()
{
    std::vector<Sprite> sprites;
    for (const auto& p : pictures)
        if (p.hasMask)
            for (int scale : { 1, 2 })
                sprites.push_back ({ p, scale });
    return sprites;
}

// IJG quality 90 scales the standard tables to a fifth; a table whose sum is
// no larger than that was written at quality 90 or better.
int qualityNinetySum (const std::array<int, 64>& standard)
{
    // Each entry q becomes q / 5 rounded to nearest, never below 1, and the results are summed;
    // for q = 99 that is (1980 + 50) / 100 = 20.
    return std::accumulate (standard.begin(), standard.end(), 0,
                            [] (int sum, int q) { return sum + std::max (1, (q * 20 + 50) / 100); });
}

// Only the sums of these tables are used, so the order of the entries does not affect the limits.
constexpr std::array<int, 64> standardLuminance {
    16, 11,  10,  16, 24, 40, 51, 61, 12,  12,  14,  19,  26, 58, 60, 55,  14,  13,  16,  24, 40, 57,
    69, 56,  14,  17, 22, 29, 51, 87, 80,  62,  18,  22,  37, 56, 68, 109, 103, 77,  24,  35, 55, 64,
    81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98,  112, 100, 103, 99
};

constexpr std::array<int, 64> standardChrominance { 17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                                    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                                    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                                    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99 };

// The sRGB transfer curve linearises each 8-bit channel, and the channels are then weighted
// 0.2126, 0.7152 and 0.0722, so white gives 1 and black gives 0.
float relativeLuminance (juce::Colour c)
{
    auto linear = [] (juce::uint8 v)
    {
        const float s = static_cast<float> (v) / 255.0f;
        return s <= 0.04045f ? s / 12.92f : std::pow ((s + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear (c.getRed()) + 0.7152f * linear (c.getGreen()) + 0.0722f * linear (c.getBlue());
}

TEST (Artwork, ColourPicturesDecodeAtTheirSizesAsFullChromaJpegs)
{
    for (const auto& p : pictures)
    {
        for (int scale : { 1, 2 })
        {
            const auto name = colourFile (p, scale);
            SCOPED_TRACE (name);
            const auto image = decodeFile (name);
            ASSERT_TRUE (image.isValid());
            EXPECT_EQ (image.getWidth(), p.width * scale);
            EXPECT_EQ (image.getHeight(), p.height * scale);

            // Each of the three components must carry sampling factor 0x11, one horizontally and
            // one vertically, which makes the JPEG 4:4:4; only the scene is expected to be
            // progressive.
            const auto header = resource_files::jpegHeader (editorFile (name.toRawUTF8()));
            ASSERT_TRUE (header.has_value());
            EXPECT_EQ (header->samplingFactors, (std::vector<int> { 0x11, 0x11, 0x11 })) << "not 4:4:4";
            EXPECT_EQ (header->progressive, juce::String (p.name) == "scene");
            // The first table is held to the luminance limit and the second to the chrominance
            // limit, so at least two tables must be present.
            ASSERT_GE (header->quantTables.size(), 2u);
            const auto sum = [] (const std::vector<int>& t) { return std::accumulate (t.begin(), t.end(), 0); };
            EXPECT_LE (sum (header->quantTables[0]), qualityNinetySum (standardLuminance));
            EXPECT_LE (sum (header->quantTables[1]), qualityNinetySum (standardChrominance));
        }
    }
}

TEST (Artwork, MasksAreGreyscalePngsTheSizeOfTheirColours)
{
    for (const auto& [p, scale] : spritesAtBothScales())
    {
        const auto name = maskFile (p, scale);
        SCOPED_TRACE (name);
        const auto header = resource_files::pngHeader (editorFile (name.toRawUTF8()));
        ASSERT_TRUE (header.has_value());
        // PNG colour type 0 is greyscale without alpha, here at 8 bits per sample.
        EXPECT_EQ (header->colourType, 0);
        EXPECT_EQ (header->bitDepth, 8);

        const auto mask = decodeFile (name);
        ASSERT_TRUE (mask.isValid());
        // The editor multiplies colour by mask pixel for pixel, so the two pictures must have
        // equal bounds.
        EXPECT_EQ (mask.getBounds(), decodeFile (colourFile (p, scale)).getBounds());

        const juce::Image::BitmapData pixels (mask, juce::Image::BitmapData::readOnly);
        // Counts pixels whose red, green and blue differ; a greyscale mask decodes with all three
        // equal everywhere.
        int coloured = 0;
        for (int y = 0; y < mask.getHeight(); ++y)
            for (int x = 0; x < mask.getWidth(); ++x)
            {
                const auto c = pixels.getPixelColour (x, y);
                coloured += c.getRed() != c.getGreen() || c.getGreen() != c.getBlue();
            }
        EXPECT_EQ (coloured, 0);
    }
}

TEST (Artwork, TwoXPicturesAreTwiceTheirOneXPartners)
{
    for (const auto& p : pictures)
    {
        std::vector<juce::String> names { colourFile (p, 1) };
        if (p.hasMask)
            names.push_back (maskFile (p, 1));
        for (const auto& oneX : names)
        {
            const auto twoX = oneX.replace ("@1x.", "@2x.");
            SCOPED_TRACE (twoX);
            const auto small = decodeFile (oneX);
            const auto large = decodeFile (twoX);
            ASSERT_TRUE (small.isValid() && large.isValid());
            EXPECT_EQ (large.getWidth(), 2 * small.getWidth());
            EXPECT_EQ (large.getHeight(), 2 * small.getHeight());
        }
    }
}

// A sprite view is an opaque rectangle: any alpha at its edge would show the
// sprite cut off there. 8 base units, so 16 pixels at 2x.
TEST (Artwork, MasksAreZeroWithinEightUnitsOfEveryEdge)
{
    for (const auto& [p, scale] : spritesAtBothScales())
    {
        SCOPED_TRACE (maskFile (p, scale));
        const auto mask = decodeFile (maskFile (p, scale));
        ASSERT_TRUE (mask.isValid());
        const int border = 8 * scale;
        const juce::Image::BitmapData pixels (mask, juce::Image::BitmapData::readOnly);
        int litInBorder = 0, litInside = 0;
        for (int y = 0; y < mask.getHeight(); ++y)
            for (int x = 0; x < mask.getWidth(); ++x)
            {
                const bool inBorder =
                    x < border || y < border || x >= mask.getWidth() - border || y >= mask.getHeight() - border;
                // Reading red alone is enough because the masks are greyscale, as the previous
                // test checks.
                const bool lit = pixels.getPixelColour (x, y).getRed() != 0;
                (inBorder ? litInBorder : litInside) += lit;
            }
        EXPECT_EQ (litInBorder, 0);
        // More than 2% of the inside must be lit: for a 260 x 160 mask at 1x, that means over 832
        // pixels.
        EXPECT_GT (litInside, mask.getWidth() * mask.getHeight() / 50) << "the sprite is nearly empty";
    }
}

// The editor multiplies colour by mask; a dark colour under a partly
// transparent mask would draw a dark fringe around the light.
TEST (Artwork, SpriteColourIsBrightWhereverTheMaskShows)
{
    for (const auto& [p, scale] : spritesAtBothScales())
    {
        SCOPED_TRACE (colourFile (p, scale));
        const auto colour = decodeFile (colourFile (p, scale));
        const auto mask = decodeFile (maskFile (p, scale));
        ASSERT_TRUE (colour.isValid() && mask.isValid());
        const juce::Image::BitmapData c (colour, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData m (mask, juce::Image::BitmapData::readOnly);
        float darkest = 1.0f;
        // Pixels with a zero mask are skipped, since they never show however dark their colour is.
        for (int y = 0; y < mask.getHeight(); ++y)
            for (int x = 0; x < mask.getWidth(); ++x)
                if (m.getPixelColour (x, y).getRed() > 0)
                    darkest = std::min (darkest, c.getPixelColour (x, y).getBrightness());
        EXPECT_GT (darkest, 0.5f);
    }
}

TEST (Artwork, RightSparklesMirrorTheLeftOnes)
{
    for (const char* letter : { "a", "b" })
        for (int scale : { 1, 2 })
        {
            // Only the masks are compared, for variants a and b at both scales.
            const auto suffix = juce::String ("-") + letter + "-alpha@" + juce::String (scale) + "x.png";
            SCOPED_TRACE (suffix);
            const auto left = decodeFile ("sparkle-left" + suffix);
            const auto right = decodeFile ("sparkle-right" + suffix);
            ASSERT_TRUE (left.isValid() && right.isValid());
            ASSERT_EQ (left.getBounds(), right.getBounds());
            int differing = 0;
            // Column x on the left must equal column width - 1 - x on the right in the same row,
            // so the right mask is the left one flipped horizontally; at width 260, column 0 pairs
            // with column 259.
            for (int y = 0; y < left.getHeight(); ++y)
                for (int x = 0; x < left.getWidth(); ++x)
                    differing += left.getPixelAt (x, y) != right.getPixelAt (left.getWidth() - 1 - x, y);
            EXPECT_EQ (differing, 0);
        }
}

// Where the knobs draw their titles, captions and end labels (white or light
// grey with a thin dark halo), the scene must stay dark enough for them to
// read. Rectangles in the 960 x 600 layout; the scene starts at y 40.
TEST (Artwork, SceneIsDarkUnderTheKnobTexts)
{
    const juce::Rectangle<int> textAreas[] = {
        { 53, 215, 230, 20 },  // pitch title
        { 677, 215, 230, 20 }, // crush title
        { 53, 380, 230, 35 },  // pitch end labels and caption
        { 677, 380, 230, 35 }, // crush end labels and caption
        { 96, 429, 144, 17 },  // squeak title
        { 720, 429, 144, 17 }, // shine title
        { 408, 415, 144, 17 }, // snap title
        { 408, 503, 144, 16 }, // snap caption
    };
    for (int scale : { 1, 2 })
    {
        const auto scene = decodeFile (juce::String ("scene@") + juce::String (scale) + "x.jpg");
        ASSERT_TRUE (scene.isValid());
        for (const auto& area : textAreas)
        {
            SCOPED_TRACE (area.toString());
            // Moves from layout units into the scene picture, which starts 40 units down, then
            // scales to pixels: the pitch title at 53, 215 starts at 106, 350 at 2x.
            const auto pixels = (area.translated (0, -40) * scale);
            // With white at luminance 1, the ratio is (1 + 0.05) / (brightest + 0.05); a brightest
            // value of 0.055 gives 1.05 / 0.105 = 10.
            float brightest = 0.0f;
            for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
                for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                    brightest = std::max (brightest, relativeLuminance (scene.getPixelAt (x, y)));
            // White on this background keeps a contrast ratio of at least 10:1.
            EXPECT_LT (brightest, 0.055f);
        }
    }
}

TEST (Artwork, WordmarkIsWhiteLettersFillingAnRgbaPicture)
{
    const auto bytes = editorFile ("orlen-sound-wordmark-white.png");
    const auto header = resource_files::pngHeader (bytes);
    ASSERT_TRUE (header.has_value());
    // PNG colour type 6 is RGBA, so the letters carry their own alpha.
    EXPECT_EQ (header->colourType, 6);
    EXPECT_EQ (header->bitDepth, 8);

    const auto wordmark = decode (bytes);
    ASSERT_TRUE (wordmark.isValid());
    EXPECT_EQ (wordmark.getWidth(), 987);
    EXPECT_EQ (wordmark.getHeight(), 101);
    EXPECT_TRUE (wordmark.hasAlphaChannel());

    // ink grows into the bounding box of every pixel that has any alpha.
    juce::Rectangle<int> ink;
    int notWhite = 0;
    for (int y = 0; y < wordmark.getHeight(); ++y)
        for (int x = 0; x < wordmark.getWidth(); ++x)
        {
            const auto c = wordmark.getPixelAt (x, y);
            if (c.getAlpha() == 0)
                continue;
            ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion (juce::Rectangle<int> (x, y, 1, 1));
            // Premultiplied storage rounds faint pixels; solid ones must be white.
            if (c.getAlpha() > 128 && (c.getRed() < 250 || c.getGreen() < 250 || c.getBlue() < 250))
                ++notWhite;
        }
    EXPECT_EQ (notWhite, 0);
    EXPECT_EQ (ink, wordmark.getBounds()) << "the letters should reach every edge";
    EXPECT_EQ (wordmark.getPixelAt (0, 0).getAlpha(), 0) << "the background is transparent";
}
} // namespace
