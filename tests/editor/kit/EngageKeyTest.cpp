// The ENGAGE key: only its disc takes clicks, a pop-up press goes to its secondary
// action without toggling, and the disc shows the engaged state.

#include "editor/kit/WidgetTestKit.h"

#include "editor/kit/EngageKey.h"
#include "editor/kit/Palette.h"

#include <gtest/gtest.h>

namespace
{
struct EngageFixture : ::testing::Test
{
    brisel::Fonts fonts = brisel::Fonts::embedded();
    brisel::EngageKey key { fonts };
    int clicks = 0, popups = 0;

    void SetUp() override
    {
        key.setBounds (800, 552, 136, 40);
        key.setVisible (true);
        key.onClick = [this] { ++clicks; };
    }
};

TEST_F (EngageFixture, OnlyTheSquareAroundTheDiscTakesClicks)
{
    struct Case
    {
        int x, y;
        bool hit;
    };
    // The square is (96, -1, 42, 42) for a key of 136 by 40; the label lies left of x 86.
    const Case cases[] = { { 117, 20, true }, { 96, 0, true },   { 135, 39, true }, { 95, 20, false },
                           { 40, 20, false }, { 86, 20, false }, { 0, 0, false } };
    for (const auto& c : cases)
        EXPECT_EQ (key.hitTest (c.x, c.y), c.hit) << c.x << ", " << c.y;

    const auto label = key.layout().texts.at (0);
    EXPECT_EQ (label.text, "ENGAGE");
    EXPECT_EQ (label.area, juce::Rectangle<float> (0, 0, 86, 40));
    EXPECT_EQ (label.justification, juce::Justification::centredRight);
    EXPECT_FALSE (key.hitTest ((int) label.area.getRight() - 1, 20));
}

TEST_F (EngageFixture, APopupPressCallsItsHandlerAndNeverClicks)
{
    if (!widget_tests::hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    widget_tests::OnScreen screen (key);
    const auto disc = key.discArea().getCentre();

    screen.click (disc, true); // no handler: nothing at all
    EXPECT_EQ (clicks, 0);

    key.onPopupClick = [this] { ++popups; };
    screen.click (disc, true);
    EXPECT_EQ (popups, 1);
    EXPECT_EQ (clicks, 0);
    EXPECT_TRUE (key.engaged);

    screen.click (disc, false);
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (popups, 1);
    EXPECT_TRUE (key.engaged); // the editor's click handler toggles bypass, not the key

    // The label beside the disc takes neither kind of click.
    for (const bool popup : { false, true })
        screen.click ({ 40.0f, 20.0f }, popup);
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (popups, 1);
}

TEST_F (EngageFixture, TheDiscIsLitWhileEngaged)
{
    const auto& p = brisel::palette();
    const auto centre = key.discArea().getCentre();
    const juce::Point<float> ring (centre.x + 12.0f, centre.y); // on the disc, clear of the icon
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        key.engaged = true;
        auto image = widget_tests::render (key, scale, p.background);
        EXPECT_EQ (widget_tests::pixelAt (image, ring, scale), p.text);
        EXPECT_LE (widget_tests::channelDistance (widget_tests::pixelAt (image, { centre.x, centre.y - 6.0f }, scale),
                                                  p.textOnLight),
                   40); // the power stem

        key.engaged = false;
        image = widget_tests::render (key, scale, p.background);
        EXPECT_EQ (widget_tests::pixelAt (image, ring, scale), p.surface);
        key.setState (juce::Button::buttonOver);
        image = widget_tests::render (key, scale, p.background);
        EXPECT_EQ (widget_tests::pixelAt (image, ring, scale), p.surfaceHover);
        key.setState (juce::Button::buttonNormal);
    }
}
} // namespace
