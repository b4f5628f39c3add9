#pragma once

#include <juce_core/juce_core.h>

namespace orlensound::update
{
// Where every download of the update checker lives: on Linux the user's cache
// folder ("$XDG_CACHE_HOME" or "~/.cache"), elsewhere the per-user temporary
// folder, then "Orlen Sound Updates".
juce::File defaultDownloadRoot();

// Creates the root owner-only when it is missing and checks that it is private:
// a real folder (not a link), owned by this user and closed to everyone else.
// Returns false when the folder cannot be made or is not private.
bool preparePrivateRoot (const juce::File& root);

// A new, owner-only folder in the root named productKey + "-" + random hexadecimal.
// Returns a non-existent file when no folder could be made.
juce::File makeDownloadFolder (const juce::File& root, const juce::String& productKey);

// The installer's file name: product key, "-", version, then the platform's ending.
juce::String installerFileName (const juce::String& productKey, const juce::String& version,
                                const juce::String& platformKey);

// Removes old download folders of this product from the root: those named after
// the product that are older than a day, and those this checker made itself
// (listed in madeHere), but never the one in keep. Folders of other plug-in
// instances that are still in use are therefore left alone.
void removeStaleDownloads (const juce::File& root, const juce::String& productKey,
                           const juce::Array<juce::File>& madeHere, const juce::File& keep);

// Makes a verified download read-only, and its folder closed to new files.
void lockDownload (const juce::File& file);

// Deletes a download folder with its contents, including a locked one.
void removeDownloadFolder (const juce::File& folder);
} // namespace orlensound::update
