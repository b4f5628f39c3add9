// Runs at build time: measures the voice's delay, the ratio leads and the tracker's latency at the
// built-in voice rates (voicerate::builtInVoiceRates), with the plug-in's own measurement code and
// library, and writes them as the source of the tables the engine's caches start with. The step
// delays come from their table in the repository (MeasureStepDelays writes it).
//
//   MeasureBuiltInDelays <output.cpp>
//
// It is built from the measurement sources themselves (never from the plug-in's library, which
// contains its output), with NoBuiltInMeasurements.cpp in place of the tables.

#include "engine/PitchTracker.h"
#include "engine/RbVoice.h"
#include "engine/VoiceRate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Measured
{
    int rate = 0;
    bool lowLatency = false;
    int voiceDelay = 0;
    tslv::RatioLeadSet leads {};
};

std::string source (const std::vector<Measured>& measured, const std::vector<std::pair<int, int>>& tracker)
{
    std::ostringstream out;
    out << "// Generated at build time by MeasureBuiltInDelays (tools/measurement_tables/) from the\n"
           "// plug-in's own measurement code: do not edit.\n\n"
           "#include \"engine/BuiltInMeasurements.h\"\n\n"
           "namespace tslv::builtin\n{\nnamespace\n{\n";

    out << "    constexpr VoiceDelay voiceDelayTable[] {\n";
    for (const auto& m : measured)
        out << "        { " << m.rate << ", 2, " << (m.lowLatency ? "true" : "false") << ", " << m.voiceDelay
            << " },\n";
    out << "    };\n\n    constexpr RatioLeads ratioLeadTable[] {\n";
    for (const auto& m : measured)
    {
        out << "        { " << m.rate << ", " << (m.lowLatency ? "true" : "false") << ", { ";
        for (size_t i = 0; i < m.leads.size(); ++i)
            out << (i > 0 ? ", " : "") << m.leads[i];
        out << " } },\n";
    }
    out << "    };\n\n    constexpr TrackerLatency trackerLatencyTable[] {\n";
    for (const auto& [rate, samples] : tracker)
        out << "        { " << rate << ", " << samples << " },\n";
    out << "    };\n} // namespace\n\n"
           "std::span<const VoiceDelay> voiceDelays() { return voiceDelayTable; }\n"
           "std::span<const RatioLeads> ratioLeads() { return ratioLeadTable; }\n"
           "std::span<const TrackerLatency> trackerLatencies() { return trackerLatencyTable; }\n"
           "} // namespace tslv::builtin\n";
    return out.str();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: MeasureBuiltInDelays <output.cpp>\n");
        return 2;
    }

    // Every rate and mode is independent: measure them side by side.
    std::vector<std::future<Measured>> voiceJobs;
    std::vector<std::future<std::pair<int, int>>> trackerJobs;
    for (const int rate : tslv::voicerate::builtInVoiceRates)
    {
        for (const bool lowLatency : { false, true })
            voiceJobs.push_back (std::async (std::launch::async,
                                             [rate, lowLatency]
                                             {
                                                 Measured m;
                                                 m.rate = rate;
                                                 m.lowLatency = lowLatency;
                                                 m.voiceDelay = tslv::measureVoiceDelay (rate, 2, lowLatency);
                                                 m.leads = tslv::measureRatioLeadsAfresh (rate, lowLatency);
                                                 return m;
                                             }));
        trackerJobs.push_back (std::async (
            std::launch::async, [rate] { return std::make_pair (rate, tslv::PitchTracker::measureLatency (rate)); }));
    }

    std::vector<Measured> measured;
    for (auto& job : voiceJobs)
        measured.push_back (job.get());
    std::vector<std::pair<int, int>> tracker;
    for (auto& job : trackerJobs)
        tracker.push_back (job.get());

    // Written beside the target and moved over it, so that an interrupted build leaves no half file.
    const std::string path = argv[1], partial = path + ".part";
    {
        std::ofstream file (partial, std::ios::trunc);
        file << source (measured, tracker);
        if (!file)
            return 1;
    }
    // std::rename does not replace an existing file on Windows; the filesystem library's does.
    std::error_code error;
    std::filesystem::rename (partial, path, error);
    return error ? 1 : 0;
}
