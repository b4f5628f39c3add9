#pragma once

#include "AudioEffectX.h"

#include <cstdint>

namespace orlensound::airwindows::fx_StereoDoubler
{
/** Two-channel doubler: a 2300-sample ring per channel read by eight moving heads, the left
    heads detuned one way and the right heads the other. Before the write position overruns
    the playing head it crossfades to a head whose output is close. Above 88.2 kHz only every
    second to fourth frame is computed and the frames between are stepped linearly. */
class StereoDoubler final : public AudioEffectX
{
public:
    static constexpr const char* effectName = "StereoDoubler";
    static constexpr int ringLength = 2300;
    static constexpr int heads = 8;

    explicit StereoDoubler (audioMasterCallback callback);

    void processReplacing (float** inputs, float** outputs, int sampleFrames) override;
    void processDoubleReplacing (double** inputs, double** outputs, int sampleFrames) override;
    void getParameterDisplay (int index, char* text) override;

    /** One channel's ring, heads, crossfade and input filter. */
    struct Channel
    {
        double ring[5001] {};
        int write = 0, lastWrite = 0;
        double head[heads] { 0.0, 766.0, 1532.0, 460.0, 920.0, 1380.0, 1840.0, 1150.0 };
        double lastHead[heads] {};
        double fade[heads] {};
        int playing = 0;
        int candidate = 4;
        double hpLast = 0.0, hpFirst = 0.0, hpSecond = 0.0;
        double step[5] {};
    };

    Channel left, right;
    bool flip = false;
    int cycle = 0;
    std::uint32_t ditherL = 0, ditherR = 0;

private:
    template <typename Sample> void run (Sample** inputs, Sample** outputs, int sampleFrames);
};
} // namespace orlensound::airwindows::fx_StereoDoubler
