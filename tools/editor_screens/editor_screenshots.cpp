// Screenshots of the editor as a host shows it: the built VST3 is loaded through JUCE's
// VST3 hosting, played while its window is open, clicked and typed at through the X test
// extension like a user would, and the screen is read back into PNG files.
//
//   xvfb-run -a -s "-screen 0 1920x1200x24" build/tools/editor_screens/editor_screenshots <folder>
//
// Writes quiet, loud and onset pictures of the window, each menu open, a tooltip, the notices panel,
// the about box and the update card (this machine has no route to the update server, so
// the card shows the failure it meets), and the window at 720 and 1440 wide.

#include "HostedPlugin.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include "XHands.h" // after Xutil.h: it undefines X11's clashing macro names

#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

namespace
{
void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** The user's hands (XHands), and the screen as the display shows it. */
struct Hands : XHands
{
    /** The screen inside an area, as the display shows it now. */
    juce::Image grab (juce::Rectangle<int> area)
    {
        XSync (display, False);
        auto* ximage = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                  (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);
        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        if (ximage == nullptr)
            return image;

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto p = XGetPixel (ximage, x, y);
                pixels.setPixelColour (x, y,
                                       juce::Colour ((juce::uint8) ((p & ximage->red_mask) >> 16),
                                                     (juce::uint8) ((p & ximage->green_mask) >> 8),
                                                     (juce::uint8) (p & ximage->blue_mask)));
            }
        }
        XDestroyImage (ximage);
        return image;
    }
};

/** A voice for the plug-in: silence, a sung tone, or a tone that starts on request. */
struct Singer
{
    enum Mode
    {
        silent,
        singing
    };

    explicit Singer (juce::AudioPluginInstance& p) : plugin (p)
    {
        thread = std::thread (
            [this]
            {
                juce::AudioBuffer<float> buffer (2, 512);
                juce::MidiBuffer midi;
                double phase = 0.0, time = 0.0;
                const double rate = 48000.0;
                while (!stop)
                {
                    const auto started = juce::Time::getMillisecondCounterHiRes();
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                    {
                        float sample = 0.0f;
                        if (mode == singing)
                        {
                            // 220 Hz with vibrato and a few harmonics, in syllables, about -8 dBFS.
                            const auto f =
                                220.0 * (1.0 + 0.01 * std::sin (2.0 * juce::MathConstants<double>::pi * 5.5 * time));
                            phase += f / rate;
                            const auto syllable =
                                0.55 + 0.45 * std::sin (2.0 * juce::MathConstants<double>::pi * 1.5 * time);
                            double v = 0.0;
                            for (int h = 1; h <= 6; ++h)
                                v += std::sin (2.0 * juce::MathConstants<double>::pi * h * phase) / h;
                            sample = (float) (0.3 * syllable * v);
                        }
                        buffer.setSample (0, i, sample);
                        buffer.setSample (1, i, sample);
                        time += 1.0 / rate;
                    }
                    plugin.processBlock (buffer, midi);
                    // Real time: one block every 10.7 ms.
                    const auto spent = juce::Time::getMillisecondCounterHiRes() - started;
                    juce::Thread::sleep (juce::jmax (0, (int) (512000.0 / rate - spent)));
                }
            });
    }

    ~Singer()
    {
        stop = true;
        thread.join();
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<int> mode { silent };
    std::atomic<bool> stop { false };
    std::thread thread;
};

/** The sum of brightness in an area of a picture: how lit the sparkles are. */
double lightIn (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2)
            sum += image.getPixelAt (x, y).getBrightness();
    return sum;
}
} // namespace

int main (int argc, char** argv)
{
    std::setvbuf (stdout, nullptr, _IOLBF, 0);
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    juce::ScopedJuceInitialiser_GUI juce;

    const juce::File folder (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                      : juce::File::getCurrentWorkingDirectory().getChildFile ("editor-screenshots"));
    folder.createDirectory();

    // A fresh home: default window size, and two user presets for the preset menu.
    const auto home =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tslv-shots", "");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    const auto presets = home.getChildFile ("Documents/Orlen Sound/Corvanth Tessaline Vocal Effect Free Demo/Presets");
    presets.createDirectory();
    for (const auto* name : { "Verse double", "Chorus lift" })
        presets.getChildFile (juce::String (name) + ".tessalinevocalspreset").replaceWithText ("<preset/>");

    auto plugin = hosted::load (48000.0, 512);
    if (plugin == nullptr)
    {
        std::fprintf (stderr, "Could not load %s\n", hosted::bundle().getFullPathName().toRawUTF8());
        return 1;
    }
    hosted::prepare (*plugin, 48000.0, 512);

    Hands hands;
    if (hands.display == nullptr)
    {
        std::fprintf (stderr, "No display: run under xvfb-run\n");
        return 1;
    }

    Singer singer (*plugin);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (0);
    editor->setVisible (true);
    pump (800);

    const auto window = [&] { return editor->getScreenBounds(); };
    // A point of the 960 x 600 base layout on the screen, at the window's present scale.
    const auto at = [&] (int x, int y)
    {
        const auto s = (float) editor->getWidth() / 960.0f;
        return window().getPosition() + juce::Point<int> (juce::roundToInt (x * s), juce::roundToInt (y * s));
    };
    const auto save = [&] (const juce::String& name, juce::Rectangle<int> area)
    {
        const auto file = folder.getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (hands.grab (area), out);
        std::printf ("%s\n", file.getFullPathName().toRawUTF8());
    };
    const auto withMenus = [&] { return window().expanded (0, 0).withWidth (1600).withHeight (1000); };
    const auto escape = [&] { hands.key (XK_Escape); };

    // Quiet: silence for long enough that the art rests and the timer idles.
    pump (2500);
    save ("01-quiet", window());

    // Loud: a sung tone through the whole chain.
    singer.mode = Singer::singing;
    pump (2000);
    save ("02-loud", window());

    // Onset: silence, then the voice starts; the sparkles flash once the sound leaves the
    // plug-in (after its latency). The brightest of a few pictures shows the flash.
    singer.mode = Singer::silent;
    pump (2500);
    singer.mode = Singer::singing;
    juce::Image best;
    double bestLight = -1.0;
    for (int i = 0; i < 14; ++i)
    {
        pump (25);
        auto shot = hands.grab (window());
        const auto light = lightIn (shot, { 16, 46, 260, 160 }) + lightIn (shot, { 684, 46, 260, 160 });
        if (light > bestLight)
        {
            bestLight = light;
            best = shot;
        }
    }
    {
        const auto file = folder.getChildFile ("03-onset.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (best, out);
        std::printf ("%s\n", file.getFullPathName().toRawUTF8());
    }
    singer.mode = Singer::silent;

    // The menus.
    hands.click (at (254, 20));  // Menu
    hands.moveTo (at (300, 80)); // rest over the first category
    pump (500);
    save ("04-main-menu", withMenus());
    escape();
    escape();

    // The user presets: "User" is the sixth item from the bottom.
    hands.click (at (254, 20));
    for (int i = 0; i < 6; ++i)
        hands.key (XK_Up);
    hands.key (XK_Right);
    pump (300);
    save ("04-main-menu-user", withMenus());
    escape();
    escape();

    hands.click (at (412, 20)); // the preset field
    save ("05-preset-field-menu", withMenus());
    escape();

    hands.click (at (890, 20)); // Settings
    save ("06-settings-menu", withMenus());
    hands.key (XK_Down); // "Window size"
    hands.key (XK_Right);
    pump (300);
    save ("06-settings-window-size", withMenus());
    escape();
    escape();

    hands.click (at (168, 318), 3); // right-click the pitch knob
    save ("07-learn-menu", withMenus());
    escape();

    hands.click (at (380, 470)); // KEY
    save ("08-key-menu", withMenus());
    escape();

    hands.click (at (592, 470)); // SCALE
    save ("09-scale-menu", withMenus());
    escape();

    // A tooltip: rest on the Undo key.
    hands.moveTo (at (818, 20));
    pump (1500);
    save ("09-undo-tooltip", withMenus());
    hands.moveTo (at (480, 300));

    // The notices panel: Settings, then the notices item.
    hands.click (at (890, 20));
    hands.key (XK_Down);
    hands.key (XK_Down);
    hands.key (XK_Return);
    pump (500);
    save ("10-notices", window());
    escape();

    // The update card: "Check for updates…" is the main menu's last item.
    hands.click (at (254, 20));
    hands.key (XK_Up);
    hands.key (XK_Return);
    pump (6000);
    save ("12-update-card", window());
    escape();

    // The about box.
    hands.click (at (890, 20));
    hands.key (XK_Down);
    hands.key (XK_Down);
    hands.key (XK_Down);
    hands.key (XK_Return);
    pump (500);
    save ("13-about", withMenus());
    hands.key (XK_Return);

    // Other sizes, as the host resizes the window.
    for (const auto width : { 720, 1440 })
    {
        editor->setSize (width, width * 10 / 16);
        singer.mode = Singer::singing;
        pump (1500);
        save ("14-window-" + juce::String (width), window());
    }

    singer.mode = Singer::silent;
    // Let the host's window handle what the display still has to say before it goes:
    // its embedding answers some events asynchronously and must not outlive them.
    editor->setVisible (false);
    pump (300);
    editor.reset();
    home.deleteRecursively();
    return 0;
}
