#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "public.sdk/source/vst/hosting/module.h"
#include "public.sdk/source/vst/hosting/parameterchanges.h"
#include "public.sdk/source/vst/hosting/plugprovider.h"
#include "public.sdk/source/vst/hosting/processdata.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace winhost
{
/** One instance of the plug-in made from its module by the SDK's hosting helpers, driven as a
    DAW drives it: parameters through the controller and the next block's parameter changes,
    audio in stereo blocks on the calling thread, state through the component. */
class HostedVst3
{
public:
    HostedVst3 (const VST3::Hosting::PluginFactory& factory, const VST3::Hosting::ClassInfo& info);
    ~HostedVst3();

    bool loaded() const { return processor != nullptr && controller != nullptr; }
    Steinberg::Vst::IEditController* editController() const { return controller.get(); }

    /** Sets a parameter by its title (normalised value): on the controller, and for the
        processor in the next block. False when there is no such parameter. */
    bool set (const std::string& title, double normalised);
    double get (const std::string& title) const;

    /** Every parameter's normalised value, by id. */
    std::map<Steinberg::Vst::ParamID, double> values() const;

    /** Stops processing and activates again at this rate (stereo in and out), letting the
        plug-in's message-thread work run between; returns the latency it reports. */
    int activate (double rate, int maxBlockSize = 512);

    /** Plays a mono signal into both inputs in blocks; returns the left output. */
    std::vector<float> render (const std::vector<float>& input, int blockSize = 512);

    std::vector<char> saveState() const;

    /** Restores a state as a host restores a session: the component first, then its
        controller from the same data. */
    bool restoreState (const std::vector<char>& state);

private:
    void deactivate();

    std::unique_ptr<Steinberg::Vst::PlugProvider> provider;
    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processor;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
    std::map<std::string, Steinberg::Vst::ParamID> ids;

    Steinberg::Vst::ParameterChanges pending;
    Steinberg::Vst::HostProcessData data;
    Steinberg::Vst::ProcessContext context {};
    bool active = false;
    int maxBlock = 0;
};

/** Runs the message loop of this thread (the plug-in's timers and async work) for a while. */
void pumpMessages (int milliseconds);
} // namespace winhost
