#include "editor/window/BriselEditor.h"
#include "editor/window/EditorLayout.h"
#include "editor/window/UiTickRate.h"

void BriselEditor::visibilityChanged() { updateTimer(); }

void BriselEditor::parentHierarchyChanged() { updateTimer(); }

void BriselEditor::updateTimer()
{
    if (!isShowing())
    {
        stopTimer();
        return;
    }

    const auto scale = services.displayScale != nullptr ? services.displayScale (*this) : 1.0;
    const auto width = juce::roundToInt (contentScale() * (float) brisel::layout::baseWidth);
    const auto interval = brisel::uiTickIntervalMs (outputMotion.idle, width, scale);

    // Restarting at the same interval would shift the timer's phase.
    if (getTimerInterval() != interval)
        startTimer (interval);
}

void BriselEditor::timerCallback()
{
    // The host has opened and shown the window: sizes from now on are the user's.
    if (!saveSize.isArmed())
        saveSize.arm();

    const auto now = services.nowMs();
    const auto dt = brisel::OutputMotion::stepSeconds (now, lastTickMs);
    lastTickMs = now;

    // Each exchange takes the largest peak the audio thread saw since the last tick.
    auto& engine = processor.engine;
    const auto inL = engine.inputPeakL.exchange (0.0f);
    const auto inR = engine.inputPeakR.exchange (0.0f);
    const auto outL = engine.outputPeakL.exchange (0.0f);
    const auto outR = engine.outputPeakR.exchange (0.0f);

    inMeter.push (inL, inR, dt);
    outMeter.push (outL, outR, dt);

    // A change from another thread waits for a tick; finding one lifts the idle rate, so
    // that host automation during silence moves the knobs at the normal rate.
    const bool idleChanged = outputMotion.advance (std::max (outL, outR), dt).idleChanged;
    const bool woken = needsRefresh.load() && outputMotion.wake();
    if (idleChanged || woken)
        updateTimer();

    stepArt();
    refreshAll();
}

void BriselEditor::stepArt()
{
    // Views repaint only when what they show changes: 13 frames, 9 logo steps.
    const auto glowFrame = outputMotion.glowFrame();
    if (glow.frame != glowFrame || (glowFrame > 0 && glow.variant != 0))
    {
        glow.frame = glowFrame;
        glow.variant = 0;
        glow.repaint();
    }

    const auto logoStep = outputMotion.logoStep();
    if (logo.step != logoStep)
    {
        logo.step = logoStep;
        logo.repaint();
    }

    const auto frame = outputMotion.sparkleFrame();
    const std::pair<motion::SpriteView*, int> sides[] = { { &sparkleL, outputMotion.leftSparkleVariant() },
                                                          { &sparkleR, outputMotion.rightSparkleVariant() } };
    for (const auto& [view, variant] : sides)
    {
        if (view->frame != frame || (frame > 0 && view->variant != variant))
        {
            view->frame = frame;
            view->variant = variant;
            view->repaint();
        }
    }
}
