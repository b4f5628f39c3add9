#pragma once

#include <set>
#include <string>

namespace orlensound::airwindows
{
/** Opaque host handle of the plug-in interface the units were written against. */
struct AEffect;

/** Host callback type of that interface; the units are always given null and never call it. */
using audioMasterCallback = long (*) (AEffect*, int, int, long, void*, float);

/** What every unit carries besides its own state. */
class AudioEffect
{
public:
    AudioEffect (audioMasterCallback callback, int numParameters) : host (callback), numParams (numParameters) {}
    virtual ~AudioEffect() = default;

    AudioEffect (const AudioEffect&) = delete;
    AudioEffect& operator= (const AudioEffect&) = delete;

    audioMasterCallback host;
    /** Rate of the following process calls; units read it afresh on every call. */
    float sampleRate = 44100.0f;
    int numParams;
};

/** Name, default and unit label of one parameter. */
struct ParameterSpec
{
    const char* name;
    float defaultValue;
    const char* label;
};

/** The interface the units are written against. Besides processing and parameters it keeps
    the program name, chunk and capability calls of the original interface; nothing in the
    plug-in calls those, they stay so the units keep their whole shape. */
class AudioEffectX : public AudioEffect
{
public:
    static constexpr int maxParameters = 4;
    static constexpr int nameBytes = 64;
    static constexpr int shortTextBytes = 8;
    static constexpr int programNameBytes = 24;

    /** `specs` must outlive the unit (units pass a static table). */
    AudioEffectX (audioMasterCallback callback, const char* effectName, const ParameterSpec* specs, int numParameters);

    virtual void processReplacing (float** inputs, float** outputs, int sampleFrames) = 0;
    virtual void processDoubleReplacing (double** inputs, double** outputs, int sampleFrames) = 0;

    /** Stores the value unclamped; an index out of range is ignored. */
    virtual void setParameter (int index, float value);
    /** The stored value; 0 for an index out of range. */
    virtual float getParameter (int index);
    /** The following three write at most 8 characters and a zero at text[8]; nothing for an index out of range. */
    virtual void getParameterName (int index, char* text);
    /** Shows the stored value; units whose display differs override it. */
    virtual void getParameterDisplay (int index, char* text);
    virtual void getParameterLabel (int index, char* text);

    /** The following three need 65 bytes: the text zero-padded to 64 and a zero at text[64]. */
    virtual bool getEffectName (char* text);
    virtual int getPlugCategory();
    virtual bool getProductString (char* text);
    virtual bool getVendorString (char* text);
    virtual int getVendorVersion();
    /** Needs 25 bytes. */
    virtual void getProgramName (char* text);
    virtual void setProgramName (char* text);
    /** Hands out a calloc'd copy of the parameters (the caller frees it); returns its size in bytes. */
    virtual int getChunk (void** data, bool isPreset);
    /** Reads numParams floats, clamped to 0..1. The size is not consulted. */
    virtual int setChunk (void* data, int byteSize, bool isPreset);
    /** 1 for a capability the units have, else -1. */
    virtual int canDo (char* text);

protected:
    bool isParameter (int index) const { return index >= 0 && index < numParams; }

    /** The display value formatted with "%.2f", cut to 8 characters. */
    static void writeDisplayValue (double value, char* text);
    /** A fixed text, cut to 8 characters and zero-padded. */
    static void writeShortText (const char* source, char* text);

    float parameter[maxParameters] {};

private:
    static void writePaddedName (const std::string& source, char* text);

    const char* effectName;
    const ParameterSpec* parameterSpecs;
    char programName[programNameBytes + 1] {};
    std::set<std::string> canDos;
};
} // namespace orlensound::airwindows
