// Renders every editor widget in every state, at 1x and 2x, into one PNG to look at.
//
//   WidgetGallery <output.png>
//
// Run it under a virtual display (xvfb-run) on a machine without a screen.

#include "Gallery.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: WidgetGallery <output.png>\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;

    gallery::Sheet sheet;
    gallery::addKeysAndMeters (sheet);
    gallery::addKnobs (sheet);
    gallery::addSceneAndLogo (sheet);
    gallery::addLookAndFeel (sheet);

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (!out.openedOk() || !png.writeImageToStream (sheet.render(), out))
    {
        std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
        return 1;
    }
    std::printf ("wrote %s\n", file.getFullPathName().toRawUTF8());
    return 0;
}
