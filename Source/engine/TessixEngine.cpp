#include "TessixEngine.h"

#include "VoiceRate.h"
#include "Voicing.h"

#include <algorithm>
#include <cmath>

namespace tslv
{
namespace
{
    constexpr float ceilingGain = 0.8912509f; // -1 dBFS
    constexpr float halfPi = 3.1415927f / 2.0f;

    float dbToGain (float db) { return juce::Decibels::decibelsToGain (db); }

    float shineBoostDb (float shine) { return shine < 0.0f ? 0.0f : 12.0f * std::min (shine, 1.0f); }

    float levelTrimGain (const TessixSettings& s) { return dbToGain (voicing::levelTrimDb (s.crush, s.shine)); }

    void raisePeak (std::atomic<float>& meter, float peak)
    {
        if (peak > meter.load (std::memory_order_relaxed))
            meter.store (peak, std::memory_order_relaxed);
    }

    void resetRamp (juce::SmoothedValue<float>& ramp, double rate, double seconds, float value)
    {
        ramp.reset (rate, seconds);
        ramp.setCurrentAndTargetValue (value);
    }

    float finiteOrZero (float x) { return std::isfinite (x) ? x : 0.0f; }
} // namespace

TessixEngine::TessixEngine() = default;

void TessixEngine::prepare (double newSampleRate, int blockSize, bool newLowLatency, const TessixSettings& settings)
{
    release(); // the worker leaves the voice before it is built again

    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 48000.0;
    lowLatency = newLowLatency;
    const auto plan = voicerate::planFor (sampleRate);
    voiceDivisor = plan.divisor;
    voiceRate = plan.voiceRate;
    resampled = plan.resampled();

    tracker.prepare (voiceRate);
    voice.prepare (voiceRate, 2, lowLatency);
    if (resampled)
        resampler.prepare (plan, maxChunk);

    // In normal mode the wet path waits for the tracker; in low-latency mode it does not, so its
    // pitch requests come that much late and the voice holds them back that much less. The
    // tracker's and the voice's figures count samples at the voice's rate; both hear the input
    // through the same decimator, so its delay does not move the one against the other.
    const int trackerSamples = tracker.getLatencySamples();
    trackerWait = lowLatency ? 0 : trackerSamples;

    // Every voice rate is one whose delays were measured when the plug-in was built (VoiceRate.h).
    const auto measured = measureStepDelays (voiceRate, lowLatency, resampled);
    std::copy (measured.begin(), measured.end(), std::begin (stepDelays));
    stepDelayMax = *std::max_element (std::begin (stepDelays), std::end (stepDelays));

    voice.setRatioLeads (measureRatioLeads (voiceRate, lowLatency));
    voice.trackerLagSamples = lowLatency ? trackerSamples : 0;

    // The wet path's delay at the voice's rate, in host samples (a whole number of them unless
    // the fractional step is taken, where the nearest one is reported: within half a host
    // sample), plus the resampling's.
    const double hostPerVoice = plan.hostPerVoiceSample();
    const int resampling = resampled ? resampler.delaySamples() : 0;
    auto inHostSamples = [hostPerVoice] (int voiceSamples) { return (int) std::lround (voiceSamples * hostPerVoice); };
    voiceDelay = inHostSamples (voice.delaySamples) + resampling;
    trackerLatency = inHostSamples (trackerWait);

    // Small host blocks: the voice runs one shifter block behind on a thread of its own, so that
    // no host block pays for a whole shifter block. A chunk waits for a worker stalled inside a job
    // for at most as long as a shifter block lasts.
    const int shifterBlock = voice.blockSize;
    const int voiceSamplesPerHostBlock = (int) std::ceil (std::max (1, blockSize) / hostPerVoice);
    const bool worker = VoiceWorker::worthwhileFor (voiceSamplesPerHostBlock, 1, shifterBlock);
    voiceWorker.prepare (voice, worker ? shifterBlock : 0, voiceRate, shifterBlock / voiceRate);
    workerDelay = inHostSamples (voiceWorker.delaySamples());

    latencySamples =
        inHostSamples (stepDelayMax + voice.delaySamples + trackerWait + voiceWorker.delaySamples()) + resampling;

    prepareDsp();

    reset();
    startAt (settings);
    needsStart = true;
}

void TessixEngine::prepareDsp()
{
    const juce::dsp::ProcessSpec stereo { sampleRate, (juce::uint32) maxChunk, 2 };
    const juce::dsp::ProcessSpec single { sampleRate, (juce::uint32) maxChunk, 1 };

    const juce::dsp::ProcessSpec voiceStereo { voiceRate, (juce::uint32) maxChunk, 2 };

    auto prepareDelay = [] (auto& line, const juce::dsp::ProcessSpec& spec, int maximum, int delay)
    {
        line.setMaximumDelayInSamples (maximum);
        line.prepare (spec);
        line.setDelay ((float) delay);
    };

    // The wet delay, the step pad, the doubler and the low cut run at the voice's rate: the wet
    // delay waits for the tracker, and the others gain nothing from a higher rate.
    prepareDelay (wetDelay, voiceStereo, trackerWait + 8, trackerWait);
    // Choices that come out earlier than no shift have negative step delays; the pad holds them
    // back by more than stepDelayMax.
    const int stepDelayMin = *std::min_element (std::begin (stepDelays), std::end (stepDelays));
    prepareDelay (padDelay, voiceStereo, stepDelayMax - std::min (0, stepDelayMin) + 8, 0);
    padFadeStep = (float) (1.0 / (voiceRate * 0.02));
    prepareDelay (dryDelay, stereo, latencySamples + 136, latencySamples);
    prepareDelay (bypassDelay, stereo, latencySamples + 136, latencySamples);

    prepareDoubler (voiceStereo);

    lowCut.prepare (voiceStereo);
    lowCut.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    lowCut.setResonance (0.70710677f);
    lowCut.setCutoffFrequency (100.0f);

    for (auto* trim : { &driveTrim, &makeupTrim })
        resetRamp (trim->gain, sampleRate, 0.02, 1.0f);

    followerFilter.prepare (single);
    followerFilter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    followerFilter.setResonance (0.70710677f);
    followerFilter.setCutoffFrequency (100.0f);

    limiter.prepare (stereo);
    limiter.setThreshold (-1.5f);
    limiter.setRatio (1000.0f);
    limiter.setAttack (0.001f);
    limiter.setRelease (60.0f);

    dcBlock.prepare (stereo);
    dcBlock.setType (juce::dsp::FirstOrderTPTFilterType::highpass);
    dcBlock.setCutoffFrequency (5.0f);

    for (auto* buffer : { &mono, &wetL, &wetR, &gainedL, &gainedR, &rawL, &rawR, &autoGainTrace })
        buffer->assign ((size_t) maxChunk, 0.0f);
    // Where the voice runs faster than the host (below 22.05 kHz, or just below a built-in rate),
    // a chunk gives it more samples than it took.
    const int voiceChunk = std::max (maxChunk, resampled ? resampler.maxVoiceSamples() : 0);
    for (auto* buffer : { &auxL, &auxR, &voiceMono })
        buffer->assign ((size_t) voiceChunk, 0.0f);
}

void TessixEngine::release() { voiceWorker.release(); }

void TessixEngine::reset()
{
    tracker.reset();
    voiceWorker.reset(); // waits for a job in hand before the voice is reset
    voice.reset();
    resampler.reset();
    wetDelay.reset();
    padDelay.reset();
    padStep = -1;
    padFade = 1.0f;

    dryDelay.reset();
    bypassDelay.reset();
    doublerDelay.reset();
    doublerFilter.reset();
    lowCut.reset();
    followerFilter.reset();

    longMeanSquare = longSamples = shortMeanSquare = shortSamples = 0.0;

    limiter.reset();
    dcBlock.reset();

    doublerSlot.prepare (voiceRate);
    for (auto* slot : { &driveSlot, &bitsSlot, &airSlot, &squashSlot })
        slot->prepare (sampleRate);

    doublerSlot.send (1, 1.0f);
    driveSlot.send (1, 0.3f);
    bitsSlot.send (2, 1.0f);
    airSlot.send (1, 0.5f);
    squashSlot.send (1, 0.2f);
    squashSlot.send (2, 1.0f);
    squashSlot.send (3, 1.0f);

    heldNote = -1;
    detectedMidi = 0.0f;
    unvoicedSamples = 1073741824;
    glideMs = -1.0f;
    resetRamp (glide, sampleRate, 0.02, 0.0f);

    for (auto* meter : { &inputPeakL, &inputPeakR, &outputPeakL, &outputPeakR })
        meter->exchange (0.0f);

    needsStart = true;
}

void TessixEngine::startAt (const TessixSettings& s)
{
    resetRamp (inputGain, sampleRate, 0.02, dbToGain (s.input));
    resetRamp (outputGain, sampleRate, 0.02, dbToGain (s.output));
    resetRamp (levelTrim, sampleRate, 0.03, levelTrimGain (s));
    resetRamp (shineBoost, sampleRate, 0.03, dbToGain (shineBoostDb (s.shine)));
    resetRamp (mixAmount, sampleRate, 0.03, std::clamp (s.mix, 0.0f, 1.0f));
    resetRamp (engageAmount, sampleRate, 0.02, s.bypass ? 0.0f : 1.0f);
    resetRamp (crushAmount, sampleRate, 0.03, std::clamp (s.crush, 0.0f, 1.0f));
    resetRamp (shineAmount, sampleRate, 0.03, std::clamp (s.shine, 0.0f, 1.0f));
    resetRamp (autoGain, sampleRate, 0.25, 1.0f);
    resetRamp (driveTrim.gain, sampleRate, 0.02, voicing::driveTrimGain (s.crush));
    resetRamp (makeupTrim.gain, sampleRate, 0.02, voicing::makeupTrimGain (s.crush));

    doublerFade = s.doubler ? 1.0f : 0.0f;
    doublerTail = 0;
}

void TessixEngine::setTargets (const TessixSettings& s)
{
    inputGain.setTargetValue (dbToGain (s.input));
    outputGain.setTargetValue (dbToGain (s.output));
    levelTrim.setTargetValue (levelTrimGain (s));
    shineBoost.setTargetValue (dbToGain (shineBoostDb (s.shine)));
    mixAmount.setTargetValue (std::clamp (s.mix, 0.0f, 1.0f));
    engageAmount.setTargetValue (s.bypass ? 0.0f : 1.0f);
    crushAmount.setTargetValue (std::clamp (s.crush, 0.0f, 1.0f));
    shineAmount.setTargetValue (std::clamp (s.shine, 0.0f, 1.0f));
}

void TessixEngine::process (juce::AudioBuffer<float>& buffer, const TessixSettings& settings)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    if (numSamples <= 0 || numChannels <= 0)
        return;

    if (needsStart)
    {
        startAt (settings);
        needsStart = false;
    }

    setTargets (settings);

    auto* const* channels = buffer.getArrayOfWritePointers();
    const int used = numChannels >= 2 ? 2 : 1;

    for (int start = 0; start < numSamples; start += maxChunk)
    {
        const int n = std::min (maxChunk, numSamples - start);
        float* chunk[2] { channels[0] + start, used == 2 ? channels[1] + start : nullptr };
        runBlock (chunk, used, n, settings);
    }
}

void TessixEngine::runBlock (float* const* channels, int numChannels, int n, const TessixSettings& settings)
{
    const float* inL = channels[0];
    const float* inR = numChannels == 2 ? channels[1] : channels[0];

    // 1. Sanitise and meter the input.
    float peakL = 0.0f, peakR = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        rawL[(size_t) i] = finiteOrZero (inL[i]);
        rawR[(size_t) i] = finiteOrZero (inR[i]);
        peakL = std::max (peakL, std::abs (rawL[(size_t) i]));
        peakR = std::max (peakR, std::abs (rawR[(size_t) i]));
    }
    raisePeak (inputPeakL, peakL);
    raisePeak (inputPeakR, peakR);

    // 2. Input gain.
    for (int i = 0; i < n; ++i)
    {
        const float g = inputGain.getNextValue();
        gainedL[(size_t) i] = rawL[(size_t) i] * g;
        gainedR[(size_t) i] = rawR[(size_t) i] * g;
        mono[(size_t) i] = (gainedL[(size_t) i] + gainedR[(size_t) i]) * 0.5f;
    }

    // 3. Tracking and level following. The tracker hears what the voice will hear: where the
    // voice runs at another rate, the gained input taken to it.
    const float* voiceInput[2] { gainedL.data(), gainedR.data() };
    float* voiceOutput[2] { wetL.data(), wetR.data() };
    const float* trackerInput = mono.data();
    int voiceSamples = n;
    if (resampled)
    {
        voiceSamples = resampler.decimate (gainedL.data(), gainedR.data(), n);
        voiceOutput[0] = resampler.left();
        voiceOutput[1] = resampler.right();
        voiceInput[0] = voiceOutput[0];
        voiceInput[1] = voiceOutput[1];
        for (int i = 0; i < voiceSamples; ++i)
            voiceMono[(size_t) i] = (voiceInput[0][i] + voiceInput[1][i]) * 0.5f;
        trackerInput = voiceMono.data();
    }
    tracker.push (trackerInput, voiceSamples);
    followLevel (n);
    const float hz = tracker.getHz();

    // 4. Target pitch.
    const float shift = computeShift (hz, n, settings);
    const double ratio = std::pow (2.0, (double) shift / 12.0);

    // 5. Delay lines: dry and bypass at the host rate, the wet delay at the voice's.
    for (int i = 0; i < n; ++i)
    {
        dryDelay.pushSample (0, gainedL[(size_t) i]);
        dryDelay.pushSample (1, gainedR[(size_t) i]);
        bypassDelay.pushSample (0, rawL[(size_t) i]);
        bypassDelay.pushSample (1, rawR[(size_t) i]);
    }
    for (int i = 0; i < voiceSamples; ++i)
    {
        wetDelay.pushSample (0, voiceInput[0][i]);
        wetDelay.pushSample (1, voiceInput[1][i]);
        voiceOutput[0][i] = wetDelay.popSample (0);
        voiceOutput[1][i] = wetDelay.popSample (1);
    }

    // 6. Voice, here or on its worker thread.
    const double formant = std::pow (2.0, (double) std::clamp (settings.squeak, -6.0f, 12.0f) / 12.0) / ratio;
    const VoiceRequest request { RbVoice::quantise (ratio), std::clamp (formant, 0.125, 8.0) };
    voiceWorker.process (voiceOutput, voiceOutput, voiceSamples, request);

    // 7.-8. Step pad and doubler.
    runPad (voiceOutput[0], voiceOutput[1], voiceSamples, settings.pitch);
    runDoubler (voiceOutput[0], voiceOutput[1], voiceSamples, settings.doubler);

    // 9. Low cut, and back to the host rate.
    for (int i = 0; i < voiceSamples; ++i)
    {
        voiceOutput[0][i] = lowCut.processSample (0, voiceOutput[0][i]);
        voiceOutput[1][i] = lowCut.processSample (1, voiceOutput[1][i]);
    }
    if (resampled)
        resampler.interpolate (voiceOutput[0], voiceOutput[1], voiceSamples, wetL.data(), wetR.data(), n);

    float* wet[2] { wetL.data(), wetR.data() };

    // 10. Automatic level gain, undone again in step 16.
    for (int i = 0; i < n; ++i)
    {
        const float a = autoGain.getNextValue();
        autoGainTrace[(size_t) i] = a;
        wetL[(size_t) i] *= a;
        wetR[(size_t) i] *= a;
    }

    // 11.-12. Character stages.
    runCrush (wet[0], wet[1], n);
    runShine (wet[0], wet[1], n);

    // 13. Shine boost and DC block.
    for (int i = 0; i < n; ++i)
    {
        const float b = shineBoost.getNextValue();
        wetL[(size_t) i] = dcBlock.processSample (0, wetL[(size_t) i] * b);
        wetR[(size_t) i] = dcBlock.processSample (1, wetR[(size_t) i] * b);
    }
    dcBlock.snapToZero();

    // 14. Limiter.
    for (int i = 0; i < n; ++i)
        wetL[(size_t) i] = limiter.processSample (0, wetL[(size_t) i]);
    for (int i = 0; i < n; ++i)
        wetR[(size_t) i] = limiter.processSample (1, wetR[(size_t) i]);

    // 15. Ceiling.
    juce::FloatVectorOperations::clip (wetL.data(), wetL.data(), -ceilingGain, ceilingGain, n);
    juce::FloatVectorOperations::clip (wetR.data(), wetR.data(), -ceilingGain, ceilingGain, n);

    // 16. Level restore.
    for (int i = 0; i < n; ++i)
    {
        const float restore = 1.0f / autoGainTrace[(size_t) i];
        wetL[(size_t) i] *= restore;
        wetR[(size_t) i] *= restore;
    }

    // 17. Mix, bypass and output.
    float outPeakL = 0.0f, outPeakR = 0.0f;
    float gainsMix = 0.0f, dryGain = 1.0f, wetGain = 0.0f; // the gains for mix 0
    for (int i = 0; i < n; ++i)
    {
        // The equal-power gains change only while the mix ramps: no sine and cosine per sample
        // for a steady mix.
        const float m = std::clamp (mixAmount.getNextValue(), 0.0f, 1.0f);
        if (m != gainsMix)
        {
            gainsMix = m;
            dryGain = 1.0f;
            wetGain = 0.0f;
            if (m >= 1.0f)
            {
                dryGain = 0.0f;
                wetGain = 1.0f;
            }
            else if (m > 0.0f)
            {
                wetGain = std::sin (m * halfPi);
                dryGain = std::cos (m * halfPi);
            }
        }

        const float o = outputGain.getNextValue();
        const float e = engageAmount.getNextValue();

        const float bL = bypassDelay.popSample (0);
        const float bR = bypassDelay.popSample (1);
        const float t = levelTrim.getNextValue();
        const float dL = dryDelay.popSample (0);
        const float dR = dryDelay.popSample (1);

        const float yL = std::clamp (o * (dL * dryGain + wetL[(size_t) i] * t * wetGain), -1.0f, 1.0f);
        const float yR = std::clamp (o * (dR * dryGain + wetR[(size_t) i] * t * wetGain), -1.0f, 1.0f);

        const float outL = finiteOrZero (e * yL + (1.0f - e) * bL);
        const float outR = finiteOrZero (e * yR + (1.0f - e) * bR);

        if (numChannels == 2)
        {
            channels[0][i] = outL;
            channels[1][i] = outR;
        }
        else
        {
            channels[0][i] = (outL + outR) * 0.5f;
        }

        outPeakL = std::max (outPeakL, std::abs (outL));
        outPeakR = std::max (outPeakR, std::abs (outR));
    }

    // 18. Output meters.
    raisePeak (outputPeakL, outPeakL);
    raisePeak (outputPeakR, outPeakR);
}
} // namespace tslv
