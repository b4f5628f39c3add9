#pragma once

#include "update/Version.h"

#include <juce_core/juce_core.h>

#include <array>
#include <map>
#include <optional>

namespace orlensound::update
{
// The envelope's format line; also the first line of the signed message.
inline constexpr const char* kUpdateListFormat = "orlen-update-manifest/1";

struct Installer
{
    juce::String url;
    juce::int64 size = 0;
    juce::String sha256;
    juce::String minOs;
};

struct Release
{
    juce::String id;
    juce::String name;
    juce::String notes;
    juce::String page;
    Version version;
    std::map<juce::String, Installer> installers;
};

struct Manifest
{
    juce::String issued;
    juce::StringArray allowedHosts;
    std::map<juce::String, Release> products;
};

enum class Refusal : int
{
    none = 0,
    notManifest = 1,
    notSigned = 2,
    badSignature = 3,
    badContent = 4,
};

struct Opened
{
    Refusal refusal = Refusal::none;
    juce::String error;
    Manifest manifest;
};

struct Verdict
{
    enum Kind : int
    {
        upToDate = 0,
        available = 1,
        notListed = 2,
        noInstaller = 3,
        needsNewerOs = 4,
    };

    Kind kind = notListed;
    Version current;
    Release release;
    Installer installer;
};

// Checks the signature of an update list and reads it. Pure: no file, network or UI.
Opened openManifest (const juce::String& text, const std::array<unsigned char, 32>& publicKey, bool allowHttpLocal);

// What the list means for this product, build version, platform and system version.
Verdict evaluate (const Manifest& manifest, const juce::String& productKey, const Version& current,
                  const juce::String& platformKey, const std::optional<Version>& thisOs);

namespace core_detail
{
    Opened refuse (Refusal refusal, const juce::String& text);

    bool isHex64 (const juce::String& text);

    // JSON nesting deeper than this is refused before it is parsed: the JSON parser
    // recurses once per level, and the list arrives unsigned from the network.
    inline constexpr int kMaxJsonDepth = 16;

    // A JSON value converted to an int as juce::var converts it, without the undefined
    // conversions of its number readers: a double outside the int range (or not finite)
    // reads as 0, a text's digits wrap as the library's reader wraps them.
    int integerOf (const juce::var& value);

    // The bytes the signature covers: the format line, a line feed, then the payload.
    juce::MemoryBlock signedMessage (const juce::MemoryBlock& payload);

    // An update list envelope around a payload and its 64-byte signature, as published.
    juce::String writeEnvelope (const juce::MemoryBlock& payload, const juce::MemoryBlock& signature);
} // namespace core_detail
} // namespace orlensound::update
