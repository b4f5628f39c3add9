/*
 * Sets up and runs the file choosers that save and load presets, then writes or reads the chosen
 * file and reports any failure in a message. saveRequest and loadRequest describe each dialog.
 * launchChooser runs one asynchronously and hands a non-empty result to savePresetFile or
 * loadPresetFile. Saving asks again before replacing a file that collides only because of the
 * added preset extension.
 */
#include "PresetFile.h"
#include "editor/window/BriselEditor.h"

namespace
{
const juce::String presetPattern = juce::String ("*") + TSLVPresetFile::extension;
} // namespace

BriselEditor::ChooserRequest BriselEditor::saveRequest()
{
    // A loaded user preset names the suggested file; otherwise the current factory program's name
    // does.
    const auto name = processor.userPresetName.isNotEmpty() ? processor.userPresetName
                                                            : processor.getProgramName (processor.getCurrentProgram());

    ChooserRequest request;
    request.title = "Save preset";
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                    juce::FileBrowserComponent::warnAboutOverwriting;
    request.pattern = presetPattern;
    request.start = TSLVPresetFile::ensureDefaultFolder().getChildFile (TSLVPresetFile::suggestedFileName (name) +
                                                                        TSLVPresetFile::extension);
    return request;
}

BriselEditor::ChooserRequest BriselEditor::loadRequest() const
{
    ChooserRequest request;
    request.title = "Load preset";
    request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    request.pattern = presetPattern;
    request.start = TSLVPresetFile::ensureDefaultFolder();
    return request;
}

void BriselEditor::launchSaveChooser()
{
    launchChooser (saveRequest(), [this] (const juce::File& file) { savePresetFile (file); });
}

void BriselEditor::launchLoadChooser()
{
    launchChooser (loadRequest(), [this] (const juce::File& file) { loadPresetFile (file); });
}

void BriselEditor::launchChooser (const ChooserRequest& request, std::function<void (const juce::File&)> onChosen)
{
    // The chooser is kept in a member so the dialog lives until it answers, and launching again
    // replaces the previous chooser. The arguments ask for the platform's native dialog and do not
    // browse file packages as folders.
    chooser = std::make_unique<juce::FileChooser> (request.title, request.start, request.pattern, true, false, nullptr);

    juce::Component::SafePointer<BriselEditor> safe (this);
    chooser->launchAsync (request.flags,
                          [safe, onChosen = std::move (onChosen)] (const juce::FileChooser& finished)
                          {
                              const auto result = finished.getResult();
                              // Cancelling gives an empty file, which is ignored, as is a result
                              // arriving after the editor is gone.
                              if (safe != nullptr && result != juce::File())
                                  onChosen (result);
                          });
}

bool BriselEditor::savePresetFile (const juce::File& file)
{
    // The chooser warns about the name the user typed, but the preset extension can
    // turn it into another file ("take.v2" into "take.tessalinevocalspreset"): ask
    // before replacing that one.
    const auto target = TSLVPresetFile::withExtension (file);
    // There is no question when the extension changes nothing (the chooser already warned) or when
    // the resulting file does not exist.
    if (target != juce::File() && target != file && target.exists())
    {
        juce::Component::SafePointer<BriselEditor> safe (this);
        askToReplace (target,
                      [safe, file]
                      {
                          if (safe != nullptr)
                              safe->writePresetFile (file);
                      });
        // False here means only that the write waits for the answer, not that it failed.
        return false;
    }

    return writePresetFile (file);
}

bool BriselEditor::writePresetFile (const juce::File& file)
{
    const auto result = TSLVPresetFile::save (processor, file);
    if (!result.ok)
        showMessage ("The preset was not saved", result.message);

    // The keys are refreshed whether or not the write succeeded.
    refreshKeys();
    return result.ok;
}

bool BriselEditor::loadPresetFile (const juce::File& file)
{
    const auto result = TSLVPresetFile::load (processor, file);
    if (!result.ok)
        showMessage ("The preset was not loaded", result.message);

    refreshKeys();
    return result.ok;
}

void BriselEditor::askToReplace (const juce::File& target, std::function<void()> onOk)
{
    auto window = std::make_unique<juce::AlertWindow> ("Replace the existing preset?",
                                                       "\"" + target.getFileName() + "\" already exists in \"" +
                                                           target.getParentDirectory().getFileName() +
                                                           "\". Replace it with these settings?",
                                                       juce::MessageBoxIconType::NoIcon, this);
    // Return answers OK (1) and Escape answers Cancel (0); only 1 runs onOk.
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    showOwnAlert (std::move (window),
                  [onOk = std::move (onOk)] (int result)
                  {
                      if (result == 1)
                          onOk();
                  });
}
