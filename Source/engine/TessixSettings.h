#pragma once

namespace tslv
{
/** One block's settings, built by the processor from the parameters and read
    by the engine. Copied by value; the initialisers are the parameter defaults. */
struct TessixSettings
{
    float snap = 1.0f;
    int pitch = 5;
    float squeak = 3.0f;
    float crush = 0.35f;
    float shine = 0.6f;
    int key = 0;
    int scale = 0;
    bool doubler = true;
    float mix = 1.0f;
    float input = 0.0f;
    float output = 0.0f;
    bool bypass = false;
};
} // namespace tslv
