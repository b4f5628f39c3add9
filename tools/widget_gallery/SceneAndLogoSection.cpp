/*
 * Builds the gallery sections that show the editor's scene art, its glow and sparkle sprite views
 * and its logo, each at its place in the 960 x 600 layout. SceneRig holds the art and the four
 * views, and show() sets their animation state. areaTile wraps a rig and one rectangle of it in a
 * tile whose painter first runs a set-up callback and then paints the whole rig shifted so that
 * rectangle starts at the tile's origin. Many tiles share one rig, so each tile sets every state
 * it needs through show() just before it draws.
 */
#include "Gallery.h"

#include "editor/art/LogoView.h"
#include "editor/art/SceneArt.h"
#include "editor/art/SpriteView.h"
#include "editor/kit/Fonts.h"
#include "editor/kit/Palette.h"

#include <memory>

namespace gallery
{
namespace
{
    // The scene with its four art views at their places in the editor's 960 x 600 layout.
    struct SceneRig : juce::Component
    {
        SceneRig()
        {
            // The six shades come in pairs mirrored about the centre line x = 480 (168 and 792 are
            // both 312 away), plus two on the centre line itself.
            art.shades = { { 168, 332, 150 }, { 792, 332, 150 }, { 168, 484, 90 },
                           { 792, 484, 90 },  { 480, 470, 90 },  { 480, 508, 110 } };
            setOpaque (true);
            setBounds (0, 0, 960, 600);
            // These bounds and the sprite rectangles below repeat the areas in addSceneAndLogo, so
            // a change here must be made there as well.
            logo.setBounds (280, 44, 400, 104);
            for (auto* view : views())
                addAndMakeVisible (*view);
        }

        // A view added to this list is both made a child in the constructor and shown or hidden by
        // show().
        std::vector<juce::Component*> views() { return { &logo, &glow, &sparkleL, &sparkleR }; }

        // The scene, then the header and footer bars that the editor paints over its edges.
        void paint (juce::Graphics& g) override
        {
            art.draw (g, {});
            g.setColour (brisel::palette().background);
            g.fillRect (0, 0, 960, 40);
            g.fillRect (0, 544, 960, 56);
        }

        // Every animated field is set on each call, so a shared rig keeps nothing from the tile
        // drawn before.
        void show (int glowFrame, int sparkleFrame, int variant, int logoStep, bool viewsVisible = true)
        {
            glow.frame = glowFrame;
            sparkleL.frame = sparkleR.frame = sparkleFrame;
            sparkleL.variant = variant;
            sparkleR.variant = 1 - variant; // the editor always shows the two sides in opposite variants
            logo.step = logoStep;
            for (auto* view : views())
                view->setVisible (viewsVisible);
        }

        brisel::Fonts fonts = brisel::Fonts::embedded();
        SceneArt art;
        // Members initialise in declaration order, and each view is built from art (and the logo
        // from fonts), so those two must stay declared above the views.
        motion::LogoView logo { art, fonts, "TESSALINE VOCAL EFFECT" };
        motion::SpriteView glow { art, motion::glowProvider (art), { 300, 152, 360, 258 } };
        motion::SpriteView sparkleL { art, motion::sparkleLeftProvider (art), { 16, 46, 260, 160 } };
        motion::SpriteView sparkleR { art, motion::sparkleRightProvider (art), { 684, 46, 260, 160 } };
    };

    // A tile showing one area of the rig, set up just before it is drawn.
    Tile areaTile (const juce::String& label, std::shared_ptr<SceneRig> rig, juce::Rectangle<int> area,
                   std::function<void (SceneRig&)> setUp)
    {
        // The tile is exactly the area's size. For glowArea (300, 152, 360, 258), the rig point
        // (300, 152) lands at the tile's (0, 0).
        return { label, area.getWidth(), area.getHeight(),
                 [rig, area, setUp] (juce::Graphics& g)
                 {
                     // This runs on every paint rather than once, because other tiles may have
                     // changed the shared rig in the meantime.
                     setUp (*rig);
                     g.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()));
                     rig->paintEntireComponent (g, true);
                 } };
    }
} // namespace

void addSceneAndLogo (Sheet& sheet)
{
    auto rig = std::make_shared<SceneRig>();
    // A second rig with its scene reset to the default, bounded to the band between the 40-pixel
    // header and the footer at 544 (40 + 504).
    auto bare = std::make_shared<SceneRig>();
    bare->art.scene = {};
    bare->art.scene.bounds = { 0, 40, 960, 504 };

    const juce::Rectangle<int> whole (0, 0, 960, 600), glowArea (300, 152, 360, 258), leftArea (16, 46, 260, 160),
        rightArea (684, 46, 260, 160), logoArea (280, 44, 400, 104);

    Section scene { "Scene art: the scene with its shades and the logo's shadow, and the views in place", {} };
    scene.tiles.push_back (
        areaTile ("Scene alone (views hidden)", rig, whole, [] (SceneRig& r) { r.show (0, 0, 0, 0, false); }));
    scene.tiles.push_back (areaTile ("In place: logo step 6, glow frame 9, sparkles frame 12 (left b, right a)", rig,
                                     whole, [] (SceneRig& r) { r.show (9, 12, 1, 6); }));
    scene.tiles.push_back (areaTile ("Pictures missing: the fallback gradient, views at rest", bare, whole,
                                     [] (SceneRig& r) { r.show (0, 0, 0, 0); }));
    sheet.add (std::move (scene));

    Section sprites { "Sprites: the glow by frame, the sparkles by variant and frame", {} };
    for (int frame : { 0, 4, 8, 12 })
        sprites.tiles.push_back (areaTile ("Glow, frame " + juce::String (frame), rig, glowArea,
                                           [frame] (SceneRig& r) { r.show (frame, 0, 0, 0); }));
    for (int variant : { 0, 1 })
        for (int frame : { 6, 12 })
        {
            const auto letter = variant == 0 ? juce::String ("a") : juce::String ("b");
            sprites.tiles.push_back (areaTile ("Left sparkle " + letter + ", frame " + juce::String (frame), rig,
                                               leftArea,
                                               [frame, variant] (SceneRig& r) { r.show (0, frame, variant, 0); }));
            // Passing 1 - variant cancels the inversion in show(), so the right sparkle shows the
            // lettered variant. For variant 0, show gets 1 and sets sparkleR.variant to 1 - 1 = 0,
            // which is "a".
            sprites.tiles.push_back (areaTile ("Right sparkle " + letter + ", frame " + juce::String (frame), rig,
                                               rightArea,
                                               [frame, variant] (SceneRig& r) { r.show (0, frame, 1 - variant, 0); }));
        }
    sheet.add (std::move (sprites));

    Section logo { "Logo: the glow by step (0 to 8)", {} };
    for (int step : { 0, 2, 4, 6, 8 })
        logo.tiles.push_back (areaTile ("Logo, step " + juce::String (step), rig, logoArea,
                                        [step] (SceneRig& r) { r.show (0, 0, 0, step); }));
    sheet.add (std::move (logo));
}
} // namespace gallery
