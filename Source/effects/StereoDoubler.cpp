/*
 * Runs a two-channel doubler whose wet signal is read back from a per-channel ring by moving
 * heads. run counts host frames in cycle and computes only on every cycleEnd-th one: it guards and
 * filters the input, advances heads and write count, stores the sample twice, reads every head and
 * lets selectHead pick or crossfade, then mixes dry and wet into step. Every host frame writes
 * step[cycle] through the dither. The Channel structs, flip and cycle carry state across calls.
 */
#include "StereoDoubler.h"

#include "Hosted.h"
#include "SignalConventions.h"

#include <algorithm>
#include <cmath>

namespace orlensound::airwindows::fx_StereoDoubler
{
namespace
{
    // Both parameters default to 0.6; Detune at 0.6 displays as 0.2 and gives speeds 1.001 and
    // 0.999 in run.
    const ParameterSpec specs[] = { { "Detune", 0.6f, "" }, { "Dry/Wet", 0.6f, "" } };

    constexpr int ringLength = StereoDoubler::ringLength;

    /** The write count turned half-way round the ring. */
    int rotated (int count) { return count <= 1200 ? count + 1100 : count - 1200; }

    /** A head position turned half-way round the ring. */
    double rotated (double position)
    {
        const double turned = position + 1100.0;
        return turned > ringLength ? turned - ringLength : turned;
    }

    /** The ring's input filter: two cross-coupled leaky accumulators that alternate roles
        every computed frame. Returns the value to store in the ring. */
    double filterInput (StereoDoubler::Channel& ch, double in, bool flip)
    {
        const double d = ch.hpLast - in;
        double filtered = 0.0;
        if (flip)
        {
            ch.hpFirst += d;
            ch.hpSecond -= d;
            filtered = ch.hpFirst;
        }
        else
        {
            ch.hpSecond += d;
            ch.hpFirst -= d;
            filtered = ch.hpSecond;
        }
        // Each frame both accumulators are pulled 1/256 of the way toward each other and divided
        // by 1.0001, so their difference and their common level both decay.
        ch.hpSecond = (ch.hpSecond - (ch.hpSecond - ch.hpFirst) * 0.00390625) / 1.0001;
        ch.hpFirst = (ch.hpFirst - (ch.hpFirst - ch.hpSecond) * 0.00390625) / 1.0001;
        ch.hpLast = in;
        return filtered + in;
    }

    /** Moves the heads and the write count one frame on, with the crossing test of the playing head. */
    void advance (StereoDoubler::Channel& ch, double speed)
    {
        const int newWrite = ch.write + 1;
        for (auto& head : ch.head)
            head += speed;

        // When the write position is about to pass the playing head, start looking for another.
        if (ch.fade[ch.playing] == 0.0)
        {
            const double p = ch.head[ch.playing];
            const double q = ch.lastHead[ch.playing];
            // The test fires when the playing head and the point about half a ring from the write
            // count change order between the previous frame and this one. Fade 1 on the playing
            // head then keeps selectHead crossfading until a switch completes.
            if ((p < rotated (newWrite) && q > rotated (ch.lastWrite)) ||
                (rotated (p) > newWrite && rotated (q) < ch.lastWrite))
                ch.fade[ch.playing] = 1.0;
        }

        for (int k = 0; k < StereoDoubler::heads; ++k)
        {
            if (ch.head[k] > ringLength)
                ch.head[k] -= ringLength;
            ch.lastHead[k] = ch.head[k];
        }

        // write stays within 1..2300, so write + ringLength is at most 4600 and fits the
        // 5001-sample ring.
        ch.write = newWrite > ringLength ? newWrite - ringLength : newWrite;
        ch.lastWrite = ch.write;
    }

    double readHead (const StereoDoubler::Channel& ch, double position)
    {
        const int i = (int) std::floor (position);
        const double f = position - i;
        const double* r = ch.ring + i;
        // For a ramp 0, 1, 2 the result is 0.5 + f, the linear value half a sample past position.
        // The last term takes off a hundredth of the second difference.
        return 0.5 * ((1.0 - f) * r[0] + r[1] + f * r[2] - ((r[0] - r[1]) - (r[1] - r[2])) / 50.0);
    }

    /** The playing head's output, crossfading to the candidate while a switch is under way. */
    double selectHead (StereoDoubler::Channel& ch, const double (&tap)[StereoDoubler::heads])
    {
        const int a = ch.playing;
        if (!(ch.fade[a] > 0.0))
            return tap[a];

        const int c = ch.candidate;
        // During a switch fade[c] falls from 1 to below 0. This moves s from about 1 to 0 and the
        // mix from the playing head to the candidate.
        const double s = std::sin (ch.fade[c] * 1.57);
        const double wet = tap[a] * s + (1.0 - s) * tap[c];

        // Heads whose output is close to the playing one fade in, the closest fastest.
        for (int k = 0; k < StereoDoubler::heads; ++k)
        {
            if (k == a)
                continue;
            const double g = 0.5 - std::fabs (tap[a] - tap[k]);
            if (g > 0.0)
            {
                // A head matching the playing output exactly loses 0.5/1100 per computed frame, so
                // from 1 it drops below 0 after 2200 frames. A difference of 0.4 slows that
                // fivefold.
                ch.fade[k] -= g / 1100.0;
                ch.candidate = k;
            }
        }

        double lowest = 1.0;
        for (int k = 0; k < StereoDoubler::heads; ++k)
        {
            if (k != a && ch.fade[k] < lowest)
            {
                ch.candidate = k;
                lowest = ch.fade[k];
            }
        }

        if (ch.fade[ch.candidate] < 0.0)
        {
            // The switch ends here: the candidate plays, and its fade of 0 makes the next frames
            // return its tap directly. Every other head restarts from 1.
            std::fill (std::begin (ch.fade), std::end (ch.fade), 1.0);
            ch.playing = ch.candidate;
            ch.fade[ch.playing] = 0.0;
        }
        return wet;
    }

    /** Spreads one computed output over the frames of the coming cycle. */
    void fillSteps (double (&step)[5], double out, int cycleEnd)
    {
        switch (cycleEnd)
        {
            case 4:
                // With previous output 0 and out 4, the steps are 0, 1, 2, 3, 4, and step[4]
                // becomes the next cycle's step[0].
                step[0] = step[4];
                step[2] = (out + step[0]) * 0.5;
                step[1] = (step[0] + step[2]) * 0.5;
                step[3] = (step[2] + out) * 0.5;
                step[4] = out;
                break;
            case 3:
                step[0] = step[3];
                step[1] = (out + (step[0] + out)) / 3.0;
                step[2] = (out + (step[0] + step[0])) / 3.0;
                step[3] = out;
                break;
            case 2:
                step[0] = step[2];
                step[1] = (step[0] + out) * 0.5;
                step[2] = out;
                break;
            default:
                step[0] = out;
                break;
        }
    }
} // namespace

StereoDoubler::StereoDoubler (audioMasterCallback callback) : AudioEffectX (callback, effectName, specs, 2)
{
    ditherL = conventions::drawDitherState();
    ditherR = conventions::drawDitherState();
}

void StereoDoubler::getParameterDisplay (int index, char* text)
{
    if (index == 0)
        writeDisplayValue ((double) parameter[0] * 2.0 - 1.0, text);
    else
        AudioEffectX::getParameterDisplay (index, text);
}

void StereoDoubler::processReplacing (float** inputs, float** outputs, int sampleFrames)
{
    run (inputs, outputs, sampleFrames);
}

void StereoDoubler::processDoubleReplacing (double** inputs, double** outputs, int sampleFrames)
{
    run (inputs, outputs, sampleFrames);
}

template <typename Sample> void StereoDoubler::run (Sample** inputs, Sample** outputs, int sampleFrames)
{
    const double scale = conventions::rateScale (sampleRate);
    // Rate per 44.1 kHz, floored: 44.1 and 48 kHz give 1 (every frame), 96 kHz gives 2 and 192 kHz
    // gives 4.
    const int cycleEnd = std::clamp ((int) std::floor (scale), 1, 4);
    // After a drop in rate, cycle could already be past cycleEnd - 1, and ++cycle would then never
    // equal cycleEnd.
    if (cycle > cycleEnd - 1)
        cycle = cycleEnd - 1;

    const double detune = 2.0 * (double) parameter[0] - 1.0;
    // Squared with its sign and divided by 40, so the full range gives speeds from 0.975 to 1.025,
    // and Detune at 0.5 gives none.
    const double trim = detune * std::fabs (detune) / 40.0;
    const double speedL = std::max (0.0, 1.0 + trim);
    const double speedR = std::max (0.0, 1.0 - trim);
    const double wet = parameter[1];

    const Sample* inL = inputs[0];
    const Sample* inR = inputs[1];
    Sample* outL = outputs[0];
    Sample* outR = outputs[1];

    for (int i = 0; i < sampleFrames; ++i)
    {
        ++cycle;
        if (cycle == cycleEnd)
        {
            const double guardedL = conventions::guardDenormal ((double) inL[i], ditherL);
            const double guardedR = conventions::guardDenormal ((double) inR[i], ditherR);

            const double storeL = filterInput (left, guardedL, flip);
            const double storeR = filterInput (right, guardedR, flip);
            flip = !flip;

            advance (left, speedL);
            advance (right, speedR);

            // The second copy, ringLength further on, lets readHead take r[1] and r[2] past
            // ringLength without wrapping.
            left.ring[left.write] = left.ring[left.write + ringLength] = storeL;
            right.ring[right.write] = right.ring[right.write + ringLength] = storeR;

            double tapL[heads], tapR[heads];
            for (int k = 0; k < heads; ++k)
            {
                tapL[k] = readHead (left, left.head[k]);
                tapR[k] = readHead (right, right.head[k]);
            }

            const double wetL = selectHead (left, tapL);
            const double wetR = selectHead (right, tapR);

            fillSteps (left.step, guardedL * (1.0 - wet) + wetL * wet, cycleEnd);
            fillSteps (right.step, guardedR * (1.0 - wet) + wetR * wet, cycleEnd);
            cycle = 0;
        }

        // At cycleEnd 1, step[0] is the value just computed. Above that, step[0] is the previous
        // one, so output trails the computation by one cycle.
        outL[i] = conventions::finishSample<Sample> (left.step[cycle], ditherL);
        outR[i] = conventions::finishSample<Sample> (right.step[cycle], ditherR);
    }
}
} // namespace orlensound::airwindows::fx_StereoDoubler

void orlensound::airwindows::detail::register_StereoDoubler() { registerUnit<fx_StereoDoubler::StereoDoubler>(); }
