#pragma once

#include <array>
#include <span>

/** Delays measured when the plug-in was built, at the voice rates of the built-in host rates.
    The build generates their source by running the plug-in's own measurement code with the same
    statically linked library, so they equal what a first prepare would measure; the engine's
    caches start with them, and a first prepare at a built-in rate measures nothing. The step
    delays' source is kept in the repository instead (StepDelayTable.cpp, written by
    MeasureStepDelays). */
namespace tslv::builtin
{
struct VoiceDelay
{
    int rate;
    int channels;
    bool lowLatency;
    int samples;
};

struct StepDelays
{
    int rate;
    bool lowLatency;
    bool bandLimited;
    std::array<int, 6> samples; // as the engine pads them
    std::array<int, 6> noise;   // as noise bursts alone put them
};

struct RatioLeads
{
    int rate;
    bool lowLatency;
    std::array<int, 7> samples; // at tslv::leadSemitones
};

struct TrackerLatency
{
    int rate;
    int samples;
};

std::span<const VoiceDelay> voiceDelays();
std::span<const StepDelays> stepDelays();
std::span<const RatioLeads> ratioLeads();
std::span<const TrackerLatency> trackerLatencies();
} // namespace tslv::builtin
