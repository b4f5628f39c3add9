/*
 * Runs a test signal through the engine's pitch tracker, and through aubio's yinfft detector when
 * built with aubio, collecting timed Hz readings for scoring. Without aubio the reference
 * functions report no reference and return an empty run.
 */
#include "Trackers.h"

#include "engine/PitchTracker.h"

#include <algorithm>

#if TSLV_HAVE_AUBIO
#include <aubio/aubio.h>
#endif

namespace bench
{
TrackerRun runOurTracker (const TestSignal& signal)
{
    tslv::PitchTracker tracker;
    tracker.prepare (signal.rate);
    tracker.reset();

    TrackerRun run;
    run.latencySamples = tracker.getLatencySamples();
    const int total = (int) signal.samples.size();
    for (int start = 0; start < total; start += 128)
    {
        const int n = std::min (128, total - start);
        tracker.push (signal.samples.data() + start, n);
        // Each reading is stamped with the end of the chunk just pushed; 300 samples give readings
        // at 128, 256 and 300 samples.
        run.readings.push_back ({ (start + n) / signal.rate, tracker.getHz() });
    }
    return run;
}

#if TSLV_HAVE_AUBIO
bool haveReference() { return true; }
std::string referenceName() { return "aubio yinfft"; }

TrackerRun runReference (const TestSignal& signal)
{
    constexpr uint_t window = 2048, hop = 256;
    aubio_pitch_t* pitch = new_aubio_pitch ("yinfft", window, hop, (uint_t) signal.rate);
    aubio_pitch_set_unit (pitch, "Hz");
    fvec_t* in = new_fvec (hop);
    fvec_t* out = new_fvec (1);

    TrackerRun run;
    const int total = (int) signal.samples.size();
    // Only whole hops are analysed, so trailing samples short of 256 are dropped; latencySamples
    // stays -1 because aubio's latency is not queried.
    for (int start = 0; start + (int) hop <= total; start += (int) hop)
    {
        std::copy_n (signal.samples.data() + start, hop, in->data);
        aubio_pitch_do (pitch, in, out);
        run.readings.push_back ({ (start + (int) hop) / signal.rate, out->data[0] });
    }

    del_fvec (out);
    del_fvec (in);
    del_aubio_pitch (pitch);
    return run;
}
#else
bool haveReference() { return false; }
std::string referenceName() { return {}; }
TrackerRun runReference (const TestSignal&) { return {}; }
#endif
} // namespace bench
