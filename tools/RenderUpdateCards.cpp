// Renders the update card in each of its states over a stand-in editor and writes
// one PNG per state, to look at how the card reads and lays out.
//
//   RenderUpdateCards <output-folder>
//
// Run it under a virtual display (xvfb-run) on a machine without a screen. The card
// draws with the look-and-feel it inherits: here the editor's, as in the plug-in.

#include "editor/kit/LookAndFeel.h"
#include "update/support/CheckerProbe.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace
{
using orlensound::update::UpdateChecker;
using Probe = orlensound::update::UpdateCheckerProbe;

// Something editor-like underneath, so the dimming can be seen.
struct StandInEditor : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d2733), 0, 0, juce::Colour (0xff3b2a4a), 0,
                                                 (float) getHeight(), false));
        g.fillAll();
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.setFont (juce::Font (28.0f, juce::Font::bold));
        g.drawText ("TESSALINE", 32, 20, 400, 40, juce::Justification::left);

        for (int i = 0; i < 6; ++i)
        {
            const auto x = 80.0f + (float) i * 140.0f;
            g.setColour (juce::Colour (0xffe0b060).withAlpha (0.9f));
            g.drawEllipse (x, (float) getHeight() * 0.55f, 90.0f, 90.0f, 4.0f);
        }
    }
};

void save (juce::Component& host, const juce::File& folder, const juce::String& name)
{
    const auto image = host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f);
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;

    if (out.openedOk() && png.writeImageToStream (image, out))
        std::printf ("wrote %s\n", file.getFullPathName().toRawUTF8());
    else
        std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: RenderUpdateCards <output-folder>\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();

    brisel::LookAndFeel lookAndFeel { brisel::Fonts::embedded() };
    StandInEditor host;
    host.setLookAndFeel (&lookAndFeel);
    host.setSize (960, 600);
    UpdateChecker checker ("TessalineVocals", "1.0.0", host, nullptr);

    orlensound::update::Release release;
    release.name = "Corvanth Tessaline Vocal Effect Free Demo";
    release.version = *orlensound::update::Version::parse ("1.2.0");
    release.notes = "- Smoother glide at hard snap settings.\n- The doubler keeps its width in mono projects.\n"
                    "- Lower CPU use in low-latency mode.\n- Fixed a click when bypassing during playback.";
    orlensound::update::Installer installer;
    installer.size = 5242880;
    Probe::release (checker) = release;
    Probe::installer (checker) = installer;

    struct Shot
    {
        UpdateChecker::State state;
        const char* name;
        juce::String title, body;
    };

    const Shot shots[] = {
        { UpdateChecker::checking, "1-checking", {}, {} },
        { UpdateChecker::upToDate, "2-up-to-date", {}, {} },
        { UpdateChecker::available, "3-available", {}, {} },
        { UpdateChecker::downloading, "4-downloading", {}, {} },
        { UpdateChecker::verifying, "5-verifying", {}, {} },
        { UpdateChecker::ready, "6-ready", {}, {} },
        { UpdateChecker::installerOpen, "7-installer-open", {}, {} },
        { UpdateChecker::failed, "8-failed", "The download didn't finish",
          "The update could not be downloaded (the download stopped part way (1000 of 5242880 bytes)). Nothing was "
          "installed. Try again, or get the installer from the download page." },
    };

    for (const auto& shot : shots)
    {
        Probe::show (checker, shot.state, shot.title, shot.body);

        if (shot.state == UpdateChecker::downloading)
            Probe::setProgress (checker, 2621440, 0.5);

        save (host, folder, shot.name);
    }

    // The available card in a short editor, where the notes shrink first.
    host.setSize (960, 300);
    Probe::show (checker, UpdateChecker::available, {}, {});
    save (host, folder, "3-available-short");

    Probe::show (checker, UpdateChecker::hidden, {}, {});
    host.setLookAndFeel (nullptr);
    return 0;
}
