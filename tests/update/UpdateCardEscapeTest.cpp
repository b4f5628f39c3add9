// Escape on the update card while the release notes have the keyboard focus: the
// key goes through the card's window as a user's would.

#include "support/DesktopInput.h"
#include "update/support/CheckerProbe.h"
#include "update/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using orlensound::update::UpdateChecker;
using Probe = orlensound::update::UpdateCheckerProbe;

TEST (UpdateCardEscape, ClosesTheCardAfterClickingIntoTheReleaseNotes)
{
    if (!testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    juce::Component editor;
    editor.setSize (960, 600);
    testing_support::DesktopWindow window (editor);
    {
        UpdateChecker checker ("TessalineVocals", "1.0.0", editor, nullptr);
        Probe::release (checker).version = *orlensound::update::Version::parse ("1.2.0");
        Probe::release (checker).notes = "- Smoother glide.\n- Fixed a click when bypassing.";
        Probe::show (checker, UpdateChecker::available);
        auto& card = *Probe::overlay (checker);
        auto& notes = Probe::notes (card);

        window.click (editor.getLocalPoint (&notes, notes.getLocalBounds().getCentre()));
        ASSERT_TRUE (notes.hasKeyboardFocus (true)) << "the click put the focus in the notes";

        // Other keys (copying from the notes, say) leave the card open.
        notes.setHighlightedRegion ({ 0, 5 });
        window.press (juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0));
        EXPECT_TRUE (card.isVisible());

        EXPECT_TRUE (window.press (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (card.isVisible());
        EXPECT_EQ (checker.getState(), UpdateChecker::hidden);
    }
    update_test::pumpFor (50);
}
} // namespace
