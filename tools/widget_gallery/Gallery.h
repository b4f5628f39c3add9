#pragma once

// A contact sheet of widgets: each section adds labelled tiles, each tile is
// rendered at 1x and at 2x side by side, and the sheet is written as one PNG.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace gallery
{
struct Tile
{
    juce::String label;
    int width = 0; // logical size; the tile is drawn at 1x and 2x
    int height = 0;
    /** Draws the tile in logical units; the graphics context is already scaled. */
    std::function<void (juce::Graphics&)> draw;
};

struct Section
{
    juce::String title;
    std::vector<Tile> tiles;
};

class Sheet
{
public:
    void add (Section section) { sections.push_back (std::move (section)); }

    /** Renders a component as a tile (it is given the tile's bounds first). */
    static Tile componentTile (const juce::String& label, juce::Component& component, int width, int height);

    juce::Image render() const;

private:
    std::vector<Section> sections;
};

// One function per part of the editor; each lives in its own file.
void addKeysAndMeters (Sheet& sheet); // header keys, preset field, LED meters, ENGAGE, foot and select keys
void addKnobs (Sheet& sheet);         // knobs at every size and state
void addSceneAndLogo (Sheet& sheet);  // scene, glow and sparkle sprites, logo frames
void addLookAndFeel (Sheet& sheet);   // menus, alert windows, buttons, tooltips, progress bars
} // namespace gallery
