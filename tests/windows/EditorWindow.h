#pragma once

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace winhost
{
/** A top-level Win32 window holding the plug-in's editor view, as a DAW's plug-in window does:
    the view is attached to the window's handle and may ask the window to resize. */
class EditorWindow : public Steinberg::IPlugFrame
{
public:
    ~EditorWindow();

    /** Creates the view, a window of the view's size, and attaches the view. Returns an error
        text, empty on success. */
    std::string open (Steinberg::Vst::IEditController& controller);
    void close();

    /** The view's size as it reports it, and the window's client size. */
    Steinberg::ViewRect viewSize() const;
    SIZE clientSize() const;

    /** Resizes the view as a user dragging the window's corner would. */
    bool resizeTo (int width, int height);

    /** Copies what the screen shows of the window's client area into a PNG file. */
    bool screenshot (const std::string& path) const;

    // IPlugFrame
    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return --references; }

private:
    void setClientSize (int width, int height);

    Steinberg::IPtr<Steinberg::IPlugView> view;
    HWND window = nullptr;
    std::atomic<Steinberg::uint32> references { 1 };
};
} // namespace winhost
