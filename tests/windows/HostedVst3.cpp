/*
 * Drives one VST3 plug-in instance through the SDK's hosting helpers on the calling thread. The
 * constructor gets component, processor and controller and maps each parameter's title to its id,
 * which set, get and values use. activate reconfigures for a rate and block size and prepares the
 * buffers that render then fills block by block, handing each block the parameter changes queued
 * by set. State goes from component to component and then to the controller.
 */
#include "HostedVst3.h"

#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/common/memorystream.h"

#include <windows.h>

#include <algorithm>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace winhost
{
namespace
{
    // Titles are UTF-16; characters outside ASCII become '?', and the title ends at the first
    // zero. Of two parameters with one title the first id stays, since emplace does not replace.
    std::string titleOf (const ParameterInfo& info)
    {
        std::string title;
        for (const auto c : info.title)
        {
            if (c == 0)
                break;
            title += c < 128 ? (char) c : '?';
        }
        return title;
    }
} // namespace

// Runs at least one pass even for zero milliseconds, each pass dispatching every waiting message,
// then sleeping 5 ms.
void pumpMessages (int milliseconds)
{
    const auto until = GetTickCount64() + (ULONGLONG) milliseconds;
    do
    {
        MSG message;
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }
        Sleep (5);
    } while (GetTickCount64() < until);
}

HostedVst3::HostedVst3 (const VST3::Hosting::PluginFactory& factory, const VST3::Hosting::ClassInfo& info)
{
    // When initialize fails, component, processor and controller stay null and loaded reports
    // false.
    provider = std::make_unique<PlugProvider> (factory, info, true);
    if (!provider->initialize())
        return;

    component = provider->getComponentPtr();
    controller = provider->getControllerPtr();
    // Queries the component for IAudioProcessor; null when it has none.
    processor = FUnknownPtr<IAudioProcessor> (component);

    if (controller != nullptr)
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            ParameterInfo parameter {};
            if (controller->getParameterInfo (i, parameter) == kResultOk)
                ids.emplace (titleOf (parameter), parameter.id);
        }
}

// Processing stops before the buffers that activate prepared are released.
HostedVst3::~HostedVst3()
{
    deactivate();
    data.unprepare();
}

bool HostedVst3::set (const std::string& title, double normalised)
{
    const auto found = ids.find (title);
    if (found == ids.end())
        return false;

    // The value reaches the controller at once, and the processor as a point at sample offset 0 in
    // the next render block; render clears the queue after that block.
    controller->setParamNormalized (found->second, normalised);
    int32 queueIndex = 0, pointIndex = 0;
    if (auto* queue = pending.addParameterData (found->second, queueIndex))
        queue->addPoint (0, normalised, pointIndex);
    return true;
}

double HostedVst3::get (const std::string& title) const
{
    const auto found = ids.find (title);
    // -1 marks an unknown title, outside the normalised range 0 to 1.
    return found == ids.end() ? -1.0 : controller->getParamNormalized (found->second);
}

std::map<ParamID, double> HostedVst3::values() const
{
    std::map<ParamID, double> result;
    for (const auto& entry : ids)
        result[entry.second] = controller->getParamNormalized (entry.second);
    return result;
}

void HostedVst3::deactivate()
{
    if (!active)
        return;
    // The reverse of activate's order: processing off first, then the component inactive.
    processor->setProcessing (false);
    component->setActive (false);
    active = false;
}

int HostedVst3::activate (double rate, int maxBlockSize)
{
    // Setup and bus arrangements change only while inactive, so activate first stops an active
    // instance; calling it again is how the rate or block size changes.
    deactivate();

    ProcessSetup setup { kRealtime, kSample32, maxBlockSize, rate };
    processor->setupProcessing (setup);
    SpeakerArrangement stereoIn = SpeakerArr::kStereo, stereoOut = SpeakerArr::kStereo;
    processor->setBusArrangements (&stereoIn, 1, &stereoOut, 1);
    component->activateBus (kAudio, kInput, 0, true);
    component->activateBus (kAudio, kOutput, 0, true);
    component->setActive (true);
    processor->setProcessing (true);
    active = true;
    maxBlock = maxBlockSize;

    // The buffers are sized for maxBlockSize, and render clamps its block size to it.
    data.prepare (*component, maxBlockSize, kSample32);
    context = {};
    context.sampleRate = rate;
    // Transport stopped, as while a singer monitors live: parameter changes on the controller
    // then reach the processor at once as well as with the next block.
    context.state = ProcessContext::kTempoValid;
    context.tempo = 120.0;

    // Work the plug-in hands to its message thread after a change (a rebuild for a new mode,
    // say) runs here, not in the middle of a render.
    pumpMessages (100);
    // The latency is read only after the message pump has run.
    return (int) processor->getLatencySamples();
}

std::vector<float> HostedVst3::render (const std::vector<float>& input, int blockSize)
{
    std::vector<float> output (input.size(), 0.0f);
    // Example: 1000 samples at block size 512 go out as blocks of 512 and 488.
    blockSize = std::min (blockSize, maxBlock);
    data.inputParameterChanges = &pending;
    data.processContext = &context;

    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        const auto n = (int32) std::min<size_t> ((size_t) blockSize, input.size() - start);
        data.numSamples = n;
        // The mono input goes to every input channel; only the left output channel is kept.
        for (int32 ch = 0; ch < data.inputs[0].numChannels; ++ch)
            std::copy_n (input.data() + start, n, data.inputs[0].channelBuffers32[ch]);

        processor->process (data);
        pending.clearQueue();
        // Project time advances by each block's length.
        context.projectTimeSamples += n;

        std::copy_n (data.outputs[0].channelBuffers32[0], n, output.data() + start);
    }
    return output;
}

std::vector<char> HostedVst3::saveState() const
{
    MemoryStream stream;
    if (component->getState (&stream) != kResultOk)
        return {};
    return { stream.getData(), stream.getData() + stream.getSize() };
}

bool HostedVst3::restoreState (const std::vector<char>& state)
{
    // The two readers get fresh streams over the same bytes, so the controller reads from the
    // start rather than where the component stopped.
    std::vector<char> copy (state);
    MemoryStream forComponent (copy.data(), (TSize) copy.size());
    if (component->setState (&forComponent) != kResultOk)
        return false;

    MemoryStream forController (copy.data(), (TSize) copy.size());
    // The controller's answer is not checked; only the component's refusal gives false.
    controller->setComponentState (&forController);
    pumpMessages (100);
    return true;
}
} // namespace winhost
