#include "HostedPlugin.h"

#include <gtest/gtest.h>

// After the test library: X11 defines macros (None, Bool) that clash with its names.
#include "XHands.h"
#include "support/TemporaryFolder.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

// The plug-in's own editor in a host: opened at each listed size, resized by the host,
// closed and opened again, while the audio thread keeps playing.
namespace
{
bool hasDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }

void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** HOME in a temporary folder, so the remembered window size starts afresh. */
struct TemporaryHome
{
    TemporaryHome()
    {
        previous = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        ::setenv ("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    /** The remembered window size, as the plug-in writes it. */
    juce::File settings() const
    {
        return folder.getChildFile ("Orlen Sound").getChildFile ("TessalineVocals.settings");
    }

    juce::String storedScale() const
    {
        const auto xml = juce::XmlDocument::parse (settings());
        if (xml == nullptr)
            return "(none)";
        for (auto* value : xml->getChildIterator())
            if (value->getStringAttribute ("name") == "windowScale")
                return value->getStringAttribute ("val");
        return "(none)";
    }

    void store (const juce::String& scale) const
    {
        settings().getParentDirectory().createDirectory();
        settings().replaceWithText (
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"windowScale\" val=\"" + scale +
            "\"/>\n</PROPERTIES>\n");
    }

    juce::String previous;
    const juce::File folder { test_support::makeTemporaryFolder ("tslv-host-home") };
};

/** The plug-in's window as a host shows it, at a known place on the screen; closed as a
    host closes it. */
struct OpenEditor
{
    /** Opens it on the desktop, or inside a host's own native window. */
    explicit OpenEditor (juce::AudioPluginInstance& plugin, std::function<void (juce::Component&)> whileOpening = {},
                         void* hostWindow = nullptr)
    {
        window.reset (plugin.createEditorIfNeeded());
        if (window == nullptr)
            return;
        window->setTopLeftPosition (hostWindow == nullptr ? juce::Point<int> (40, 40) : juce::Point<int>());
        window->addToDesktop (0, hostWindow);
        window->setVisible (true);
        if (whileOpening)
            whileOpening (*window);
        pump (400);
    }

    ~OpenEditor()
    {
        if (window == nullptr)
            return;
        window->setVisible (false);
        pump (50); // the host's embedding answers the display asynchronously
        window.reset();
        pump (50);
    }

    /** A point of the plug-in's 960 x 600 layout on the screen, at the window's present size. */
    juce::Point<int> at (int x, int y) const
    {
        const auto s = (float) window->getWidth() / 960.0f;
        return window->getScreenPosition() +
               juce::Point<int> (juce::roundToInt ((float) x * s), juce::roundToInt ((float) y * s));
    }

    std::unique_ptr<juce::AudioProcessorEditor> window;
};

/** A host whose window keeps the size it was made at: every size the plug-in asks for is
    answered with that size, as a window manager holding the window's minimum does. */
struct WindowThatKeepsItsSize : juce::ComponentListener
{
    explicit WindowThatKeepsItsSize (juce::Component& w) : window (w), kept (w.getWidth(), w.getHeight())
    {
        window.addComponentListener (this);
    }
    ~WindowThatKeepsItsSize() override { window.removeComponentListener (this); }

    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (!wasResized || (window.getWidth() == kept.x && window.getHeight() == kept.y))
            return;
        ++refusals;
        juce::Component::SafePointer<juce::Component> safe (&window);
        juce::MessageManager::callAsync (
            [safe, size = kept]
            {
                if (safe != nullptr)
                    safe->setSize (size.x, size.y);
            });
    }

    juce::Component& window;
    juce::Point<int> kept;
    int refusals = 0;
};

/** A host's own top-level window that keeps the X keyboard focus, as Ardour's plug-in
    window (a GTK window under its window manager) does: it takes the focus at every press
    in the plug-in, before the plug-in sees the press, so the plug-in's window holds the
    focus only when it takes it back itself. Keys reach the plug-in's window either way:
    while the focus is on an ancestor of it, the X server gives them to the window under the
    pointer. The hosted editor goes inside it (OpenEditor's native parent). */
struct HostWindowThatKeepsTheFocus
{
    explicit HostWindowThatKeepsTheFocus (XHands& h) : hands (h)
    {
        auto* display = hands.display;
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 40, 40, 960, 600, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
        takeFocus();
    }

    ~HostWindowThatKeepsTheFocus()
    {
        XDestroyWindow (hands.display, window);
        XSync (hands.display, False);
    }

    void* handle() const { return (void*) window; }

    void takeFocus()
    {
        XSetInputFocus (hands.display, window, RevertToParent, CurrentTime);
        XFlush (hands.display);
    }

    void click (juce::Point<int> screenPoint)
    {
        takeFocus();
        hands.click (screenPoint);
    }

    /** Gives the focus to the innermost window in it, the plug-in's own, once. */
    void focusInnermostWindow()
    {
        auto innermost = window;
        for (;;)
        {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            XQueryTree (hands.display, innermost, &root, &parent, &children, &count);
            if (count == 0)
                break;
            innermost = children[count - 1];
            XFree (children);
        }
        XSetInputFocus (hands.display, innermost, RevertToParent, CurrentTime);
        XFlush (hands.display);
    }

    XHands& hands;
    ::Window window = 0;
};

/** The six knobs' parameters as the host sees them; says which moved since the last look. */
struct KnobParameters
{
    explicit KnobParameters (juce::AudioPluginInstance& plugin)
    {
        for (const auto* name : { "Pitch", "Crush", "Squeak", "Shine", "Snap", "Mix" })
            parameters.add (hosted::parameter (plugin, name));
        changes();
    }

    bool found() const { return !parameters.contains (nullptr); }

    /** The knobs that moved, each with its direction ("Crush up"); empty when none did. */
    juce::String changes()
    {
        juce::StringArray moved;
        for (int i = 0; i < parameters.size(); ++i)
        {
            const auto now = parameters[i]->getValue();
            if (i < values.size() && now != values[i])
                moved.add (parameters[i]->getName (100) + (now > values[i] ? " up" : " down"));
            values.set (i, now);
        }
        return moved.joinIntoString (", ");
    }

    juce::Array<juce::AudioProcessorParameter*> parameters;
    juce::Array<float> values;
};

/** Plays noise through the plug-in on a thread of its own until stopped. */
struct AudioThread
{
    explicit AudioThread (juce::AudioPluginInstance& p) : plugin (p)
    {
        thread = std::thread (
            [this]
            {
                juce::AudioBuffer<float> buffer (2, 256);
                juce::MidiBuffer midi;
                juce::Random random (9);
                while (!stop)
                {
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < 256; ++i)
                            buffer.setSample (ch, i, 0.4f * (random.nextFloat() * 2.0f - 1.0f));
                    plugin.processBlock (buffer, midi);
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < 256; ++i)
                            if (!std::isfinite (buffer.getSample (ch, i)))
                                nonFinite = true;
                    ++blocks;
                    std::this_thread::sleep_for (std::chrono::milliseconds (2));
                }
            });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stop { false }, nonFinite { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};
} // namespace

TEST (EditorInHost, OpensResizesClosesAndReopensAtTheLastSizeWhileAudioRuns)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    TemporaryHome home;
    auto plugin = hosted::load();
    ASSERT_NE (plugin, nullptr);
    hosted::prepare (*plugin, 48000.0, 256);
    AudioThread audio (*plugin);

    const int widths[] = { 720, 960, 1440 };
    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // First opening: no remembered size yet. Later: the size it was closed at.
        EXPECT_EQ (editor->getWidth(), round == 0 ? 960 : 1440) << "round " << round;
        EXPECT_EQ (editor->getHeight(), round == 0 ? 600 : 900) << "round " << round;
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        pump (100);

        for (const auto width : widths)
        {
            const int height = width * 10 / 16;
            editor->setSize (width, height);
            pump (150);
            EXPECT_EQ (editor->getWidth(), width);
            EXPECT_EQ (editor->getHeight(), height);
        }

        editor->setVisible (false);
        pump (50);      // the host's embedding answers the display asynchronously
        editor.reset(); // closed within the half second a resize waits to be remembered
        pump (50);
    }

    // A third opening and closing without any size change.
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pump (200);
    }

    EXPECT_FALSE (audio.nonFinite);
    EXPECT_GT (audio.blocks.load(), 50);
}

// A host that sizes its window while it opens (to another size and back, as Ardour does)
// has made no choice of the user's: a plug-in that only shows itself writes nothing.
TEST (EditorInHost, OpeningAndClosingWithoutAResizeWritesNoSettingsFile)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    TemporaryHome home;
    auto plugin = hosted::load();
    ASSERT_NE (plugin, nullptr);
    for (int opening = 0; opening < 2; ++opening)
    {
        OpenEditor editor (*plugin,
                           [] (juce::Component& window)
                           {
                               window.setSize (1040, 650);
                               window.setSize (960, 600);
                           });
        ASSERT_NE (editor.window, nullptr);
        EXPECT_EQ (editor.window->getWidth(), 960);
        pump (700);
    }
    EXPECT_FALSE (home.settings().exists());
}

// The user picks 100 % from the window-size menu of a window opened at 125 %; the host
// keeps its window at 125 %. The choice is still what the next opening uses.
TEST (EditorInHostByHand, ASizeTheHostRefusesIsStillTheUsersChoiceNextTime)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    TemporaryHome home;
    home.store ("1.2500");
    auto plugin = hosted::load();
    ASSERT_NE (plugin, nullptr);
    {
        OpenEditor editor (*plugin);
        ASSERT_NE (editor.window, nullptr);
        ASSERT_EQ (editor.window->getWidth(), 1200);
        WindowThatKeepsItsSize host (*editor.window);

        XHands hands;
        hands.click (editor.at (890, 20)); // Settings
        hands.key (XK_Down);               // Window size
        hands.key (XK_Right);              // 75 %
        hands.key (XK_Down);               // 100 %
        hands.key (XK_Return);
        pump (1000);

        EXPECT_GE (host.refusals, 1) << "the plug-in asked for another size";
        EXPECT_EQ (editor.window->getWidth(), 1200);
        EXPECT_EQ (home.storedScale(), "1.0000");
    }

    OpenEditor reopened (*plugin);
    ASSERT_NE (reopened.window, nullptr);
    EXPECT_EQ (reopened.window->getWidth(), 960);
}

// A preset picked in the editor is the host's current program too, so its program
// display names it.
TEST (EditorInHostByHand, APresetPickedInTheEditorIsTheHostsProgram)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    TemporaryHome home;
    auto plugin = hosted::load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_GT (plugin->getNumPrograms(), 2);
    ASSERT_EQ (plugin->getCurrentProgram(), 0);

    OpenEditor editor (*plugin);
    ASSERT_NE (editor.window, nullptr);
    XHands hands;
    hands.click (editor.at (570, 20)); // Next preset
    hands.click (editor.at (570, 20));
    pump (300);
    EXPECT_EQ (plugin->getCurrentProgram(), 2);
    EXPECT_EQ (plugin->getProgramName (plugin->getCurrentProgram()), plugin->getProgramName (2));
}

// Ardour's window keeps the X keyboard focus (see HostWindowThatKeepsTheFocus), and the
// library's own focus in the plug-in then lags behind the clicks: when the plug-in's window
// takes the focus back, the library gives it to the component that had it before the host
// took it. The arrow keys still turn the knob clicked last, and none before one was
// clicked, whether they reach the plug-in through its own focus or through the pointer, and
// whether or not the host gave the plug-in's window the focus when it opened.
TEST (EditorInHostByHand, ArrowKeysTurnTheKnobClickedLastThoughTheHostKeepsTheFocus)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    struct Turn
    {
        const char* knob;
        juce::Point<int> dial;
        KeySym key;
        int presses;
        bool hostTakesTheFocusBack; // after the click too: the keys come through the pointer
    };
    const Turn turns[] = {
        { "Pitch", { 168, 318 }, XK_Down, 1, false }, { "Crush", { 792, 318 }, XK_Up, 3, false },
        { "Snap", { 480, 470 }, XK_Down, 2, false },  { "Shine", { 792, 484 }, XK_Up, 2, true },
        { "Pitch", { 168, 318 }, XK_Up, 1, true },
    };

    TemporaryHome home;
    for (const bool focusedAtOpening : { false, true })
    {
        SCOPED_TRACE (focusedAtOpening ? "the host focused the plug-in's window as it opened" : "never focused");
        auto plugin = hosted::load();
        ASSERT_NE (plugin, nullptr);
        KnobParameters knobs (*plugin);
        ASSERT_TRUE (knobs.found());
        knobs.parameters[0]->setValueNotifyingHost (0.4f); // PITCH as sung, so it can move both ways
        pump (100);
        knobs.changes();

        XHands hands;
        HostWindowThatKeepsTheFocus host (hands);
        OpenEditor editor (*plugin, {}, host.handle());
        ASSERT_NE (editor.window, nullptr);
        if (focusedAtOpening)
        {
            host.focusInnermostWindow();
            pump (300);
            host.takeFocus();
        }

        // What the keys did, once every event has been handled: the pointer moved a pixel and
        // back brings out any the plug-in has taken into its queue unread (see XHands::wiggle).
        const auto settled = [&]
        {
            hands.wiggle();
            pump (300);
            return knobs.changes();
        };

        hands.moveTo (editor.at (480, 96)); // over the logo
        hands.key (XK_Up);
        EXPECT_EQ (settled(), "") << "no knob was clicked yet";

        for (const auto& turn : turns)
        {
            SCOPED_TRACE (turn.knob);
            host.click (editor.at (turn.dial.x, turn.dial.y));
            if (turn.hostTakesTheFocusBack)
                host.takeFocus();
            EXPECT_EQ (settled(), "") << "a click alone turns nothing";

            for (int i = 0; i < turn.presses; ++i)
                hands.key (turn.key);
            EXPECT_EQ (settled(), juce::String (turn.knob) + (turn.key == XK_Up ? " up" : " down"));
        }
    }
}
