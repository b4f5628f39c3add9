// Activates the built plug-in at each rate it is given, in both modes, and plays the sung phrase
// through it, as a host does at the start of a session, each rate for the first time in this
// process. It prints nothing of its own: QuietActivationTest runs it and checks that nothing at
// all reached standard output or standard error.
//
//   TessalineQuietActivation <rate> [<rate> ...]
//
// Exit code 0; 1 when the plug-in does not load; 2 when its output is not finite.

#include "HostedPlugin.h"
#include "support/SungPhrase.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int blockSize = 512;

bool playsFinite (juce::AudioPluginInstance& plugin, const std::vector<float>& signal)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (size_t start = 0; start + blockSize <= signal.size(); start += blockSize)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, signal.data() + start, blockSize);
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                if (!std::isfinite (buffer.getSample (ch, i)))
                    return false;
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    for (int arg = 1; arg < argc; ++arg)
    {
        const double rate = juce::String (argv[arg]).getDoubleValue();
        auto plugin = hosted::load (rate, blockSize);
        if (plugin == nullptr)
            return 1;

        auto phrase = test_signals::sungPhrase (rate);
        phrase.resize (std::min (phrase.size(), (size_t) (0.5 * rate) + blockSize));
        for (const bool lowLatency : { false, true })
        {
            if (auto* mode = hosted::parameter (*plugin, "Low Latency"))
                mode->setValueNotifyingHost (lowLatency ? 1.0f : 0.0f);
            hosted::prepare (*plugin, rate, blockSize);
            if (!playsFinite (*plugin, phrase))
                return 2;
            plugin->releaseResources();
        }
    }
    return 0;
}
