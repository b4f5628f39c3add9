#include "editor/window/BriselEditor.h"

void BriselEditor::showMessage (const juce::String& title, const juce::String& body)
{
    auto window = std::make_unique<juce::AlertWindow> (title, body, juce::MessageBoxIconType::NoIcon, this);
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    showOwnAlert (std::move (window), {});
}

void BriselEditor::showOwnAlert (std::unique_ptr<juce::AlertWindow> window, std::function<void (int)> onResult)
{
    window->setLookAndFeel (lookAndFeel.get());

    ownAlerts.removeAllInstancesOf (nullptr);
    ownAlerts.add (window.get());

    juce::Component::SafePointer<BriselEditor> safe (this);
    window.release()->enterModalState (true,
                                       juce::ModalCallbackFunction::create (
                                           [safe, onResult = std::move (onResult)] (int result)
                                           {
                                               if (safe != nullptr && onResult != nullptr)
                                                   onResult (result);
                                           }),
                                       true);
}

void BriselEditor::closeOwnWindows()
{
    // Deleting a modal window cancels it: its callback then runs with 0 and finds no editor.
    for (auto& window : ownAlerts)
        delete window.getComponent();
    ownAlerts.clear();

    // Open menus are owned by the modal manager and deleted later; they must stop using
    // our look-and-feel now. Menus of other plug-in instances are left alone.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        auto* window = desktop.getComponent (i);
        if (window == nullptr || window->getName() != "menu" || &window->getLookAndFeel() != lookAndFeel.get())
            continue;

        window->setLookAndFeel (nullptr);
        window->setVisible (false);
        window->exitModalState (0);
    }
}
