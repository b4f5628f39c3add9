/*
 * Implements the base that the units build on. It keeps parameter values indexed up to numParams,
 * writes names, labels and displays as fixed-width zero-padded text, and answers the program-name,
 * chunk and capability calls. Every text writer goes through copyPadded and then puts a zero one
 * byte past the padded width, so each destination needs its width plus one byte. Parameters start
 * at each spec's default, and every access checks the index against numParams first.
 */
#include "AudioEffectX.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orlensound::airwindows
{
namespace
{
    /** Copies at most `count` characters and zero-fills the rest of the `count` bytes. */
    void copyPadded (char* destination, const char* source, std::size_t count)
    {
        // strnlen stops at count, so a longer source is cut short with no terminator copied; the
        // callers add one. For example, "Dry/Wet" into 8 bytes copies 7 characters and one zero.
        const std::size_t length = strnlen (source, count);
        std::memcpy (destination, source, length);
        std::memset (destination + length, 0, count - length);
    }
} // namespace

// The parameter count is capped at maxParameters (4), so numParams never indexes past the
// parameter array, and only the first numParams specs are ever read.
AudioEffectX::AudioEffectX (audioMasterCallback callback, const char* name, const ParameterSpec* specs,
                            int numParameters) :
    AudioEffect (callback, std::min (numParameters, maxParameters)),
    effectName (name),
    parameterSpecs (specs),
    canDos { "plugAsChannelInsert", "plugAsSend", "x2in2out" }
{
    for (int i = 0; i < numParams; ++i)
        parameter[i] = specs[i].defaultValue;
    copyPadded (programName, "Default", programNameBytes);
}

void AudioEffectX::setParameter (int index, float value)
{
    if (isParameter (index))
        parameter[index] = value;
}

float AudioEffectX::getParameter (int index) { return isParameter (index) ? parameter[index] : 0.0f; }

void AudioEffectX::getParameterName (int index, char* text)
{
    if (isParameter (index))
        writeShortText (parameterSpecs[index].name, text);
}

void AudioEffectX::getParameterDisplay (int index, char* text)
{
    if (isParameter (index))
        writeDisplayValue (parameter[index], text);
}

void AudioEffectX::getParameterLabel (int index, char* text)
{
    if (isParameter (index))
        writeShortText (parameterSpecs[index].label, text);
}

void AudioEffectX::writeDisplayValue (double value, char* text)
{
    char formatted[nameBytes] {};
    // The value is formatted into 64 bytes before the 8-character cut, so long numbers lose their
    // tail instead of failing. For example, -12.0 becomes "-12.00" and 12345.678 becomes
    // "12345.67".
    std::snprintf (formatted, sizeof (formatted), "%.2f", value);
    writeShortText (formatted, text);
}

void AudioEffectX::writeShortText (const char* source, char* text)
{
    copyPadded (text, source, shortTextBytes);
    // This writes text[8], so the destination must hold 9 bytes.
    text[shortTextBytes] = 0;
}

void AudioEffectX::writePaddedName (const std::string& source, char* text)
{
    copyPadded (text, source.c_str(), nameBytes);
    text[nameBytes] = 0;
}

bool AudioEffectX::getEffectName (char* text)
{
    writePaddedName (effectName, text);
    return true;
}

int AudioEffectX::getPlugCategory() { return 1; }

bool AudioEffectX::getProductString (char* text)
{
    // For example, "Distortion" becomes "airwindows Distortion" (21 characters), zero-padded to
    // 64.
    writePaddedName (std::string ("airwindows ") + effectName, text);
    return true;
}

bool AudioEffectX::getVendorString (char* text)
{
    writePaddedName ("airwindows", text);
    return true;
}

int AudioEffectX::getVendorVersion() { return 1000; }

void AudioEffectX::getProgramName (char* text)
{
    copyPadded (text, programName, programNameBytes);
    text[programNameBytes] = 0;
}

void AudioEffectX::setProgramName (char* text)
{
    copyPadded (programName, text, programNameBytes);
    // programName holds programNameBytes + 1 bytes, so index 24 is inside it and a 24-character
    // name stays terminated.
    programName[programNameBytes] = 0;
}

int AudioEffectX::getChunk (void** data, bool)
{
    auto* chunk = static_cast<float*> (std::calloc ((size_t) numParams, sizeof (float)));
    *data = chunk;
    // If the allocation fails, *data is left null and a size of 0 is reported.
    if (chunk == nullptr)
        return 0;

    std::copy (parameter, parameter + numParams, chunk);
    // The size is in bytes, e.g. 3 parameters give 12.
    return numParams * (int) sizeof (float);
}

int AudioEffectX::setChunk (void* data, int, bool)
{
    // The caller must supply at least numParams floats. Each value is clamped on the way in, so
    // 1.5 is stored as 1.0 and -0.2 as 0.0.
    const auto* chunk = static_cast<const float*> (data);
    for (int i = 0; i < numParams; ++i)
        parameter[i] = std::clamp (chunk[i], 0.0f, 1.0f);
    return 0;
}

// A name must match one of the three set entries exactly; any other text, including a different
// case, gives -1.
int AudioEffectX::canDo (char* text) { return canDos.count (text) > 0 ? 1 : -1; }
} // namespace orlensound::airwindows
