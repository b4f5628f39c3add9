#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

class TSLVProcessor;

/** User preset files: small XML files of the parameter tree, saved and loaded on the
    user's request and shared between machines and users. Message thread. */
namespace TSLVPresetFile
{
struct Result
{
    bool ok = false;
    juce::String message;
};

inline constexpr const char* extension = ".tessalinevocalspreset";
inline constexpr juce::int64 maxFileSize = 1048576;

juce::File defaultFolder();
juce::File ensureDefaultFolder();
bool hasPresetExtension (const juce::File& file);
juce::File withExtension (const juce::File& file);
juce::String suggestedFileName (const juce::String& presetName);

Result save (TSLVProcessor& processor, const juce::File& file);
Result check (const juce::File& file, std::unique_ptr<juce::XmlElement>* parsed);
Result load (TSLVProcessor& processor, const juce::File& file);

/** A PARAM value as a number: only digits, '.', '-', '+', 'e' and 'E' (white space
    around them allowed), and finite. Anything else counts as no value. */
std::optional<float> plainValue (const juce::String& text);
} // namespace TSLVPresetFile
