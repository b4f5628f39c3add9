/*
 * Hosts a VST3 editor view in a plain top-level Win32 window and acts as the view's IPlugFrame.
 * open creates the view, makes a window whose client area matches the view's reported size, sets
 * this object as the frame and attaches the view to the window handle; close undoes this in
 * reverse. Resizes go both ways through setClientSize: from the test via resizeTo, and from the
 * plug-in via resizeView. screenshot copies the client area off the screen into a PNG.
 */
#include "EditorWindow.h"

#include "PngFile.h"

#include <cstdint>
#include <vector>

using namespace Steinberg;

namespace winhost
{
namespace
{
    constexpr wchar_t windowClass[] = L"TessalineWindowsHostEditor";

    // Every message gets default handling; the window itself paints nothing but the black
    // background brush of its class.
    LRESULT CALLBACK windowProcedure (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return DefWindowProcW (window, message, wParam, lParam);
    }

    bool registerClass()
    {
        // The class is registered once per process on first use, and a failure is remembered, so
        // later opens fail the same way without trying again.
        static const bool registered = []
        {
            WNDCLASSEXW description {};
            description.cbSize = sizeof description;
            description.lpfnWndProc = windowProcedure;
            description.hInstance = GetModuleHandleW (nullptr);
            description.hCursor = LoadCursorW (nullptr, IDC_ARROW);
            description.hbrBackground = (HBRUSH) GetStockObject (BLACK_BRUSH);
            description.lpszClassName = windowClass;
            return RegisterClassExW (&description) != 0;
        }();
        return registered;
    }

    constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW;
} // namespace

EditorWindow::~EditorWindow() { close(); }

std::string EditorWindow::open (Vst::IEditController& controller)
{
    // owned() takes over the reference createView returns, so the IPtr adds no second one.
    view = owned (controller.createView (Vst::ViewType::kEditor));
    if (view == nullptr)
        return "the plug-in made no editor view";
    if (view->isPlatformTypeSupported (kPlatformTypeHWND) != kResultTrue)
        return "the editor view does not take a window handle";
    if (!registerClass())
        return "could not register the window class";

    ViewRect size {};
    view->getSize (&size);
    // The view's size is the client area wanted; AdjustWindowRectEx grows the rectangle by the
    // caption and borders of the window style so the outer window can be created around exactly
    // that client area.
    RECT frame { 0, 0, size.getWidth(), size.getHeight() };
    AdjustWindowRectEx (&frame, windowStyle, FALSE, 0);
    window = CreateWindowExW (0, windowClass, L"Corvanth Tessaline Vocal Effect Free Demo", windowStyle, 40, 40,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              GetModuleHandleW (nullptr), nullptr);
    if (window == nullptr)
        return "could not create the window (error " + std::to_string (GetLastError()) + ", view " +
               std::to_string (size.getWidth()) + " x " + std::to_string (size.getHeight()) + ")";

    // With the frame set before attached, a resizeView call the view makes while attaching already
    // finds this frame.
    view->setFrame (this);
    if (view->attached (window, kPlatformTypeHWND) != kResultOk)
        return "the editor view would not attach to the window";

    ShowWindow (window, SW_SHOWNORMAL);
    UpdateWindow (window);
    return {};
}

void EditorWindow::close()
{
    if (view != nullptr)
    {
        // removed comes before the frame is cleared and before the window is destroyed, so the
        // view detaches from a handle that still exists.
        view->removed();
        view->setFrame (nullptr);
        view = nullptr;
    }
    if (window != nullptr)
    {
        DestroyWindow (window);
        window = nullptr;
    }
}

ViewRect EditorWindow::viewSize() const
{
    ViewRect size {};
    if (view != nullptr)
        view->getSize (&size);
    return size;
}

// Meaningful only once open has created the window.
SIZE EditorWindow::clientSize() const
{
    RECT client {};
    GetClientRect (window, &client);
    return { client.right - client.left, client.bottom - client.top };
}

void EditorWindow::setClientSize (int width, int height)
{
    RECT frame { 0, 0, width, height };
    AdjustWindowRectEx (&frame, windowStyle, FALSE, 0);
    SetWindowPos (window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                  SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// checkSizeConstraint may change wanted; the window takes the size as adjusted, and the view hears
// of it through onSize only after the window has it. False when the view cannot resize or refuses
// the size.
bool EditorWindow::resizeTo (int width, int height)
{
    ViewRect wanted { 0, 0, width, height };
    if (view->canResize() != kResultTrue || view->checkSizeConstraint (&wanted) != kResultTrue)
        return false;
    setClientSize (wanted.getWidth(), wanted.getHeight());
    return view->onSize (&wanted) == kResultOk;
}

tresult PLUGIN_API EditorWindow::resizeView (IPlugView* resized, ViewRect* newSize)
{
    // Only requests from the view this window holds are served.
    if (resized != view.get() || newSize == nullptr)
        return kInvalidArgument;
    setClientSize (newSize->getWidth(), newSize->getHeight());
    return view->onSize (newSize);
}

tresult PLUGIN_API EditorWindow::queryInterface (const TUID iid, void** object)
{
    // Only IPlugFrame and FUnknown are answered, and each answer adds a reference for the caller
    // to release.
    if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        addRef();
        *object = static_cast<IPlugFrame*> (this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

bool EditorWindow::screenshot (const std::string& path) const
{
    // Under Wine on a bare X server the editor's own partial repaints (meters, sparkles) do not
    // reach the screen until the window is drawn again as a whole, as after an expose.
    RedrawWindow (window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The copy starts at the client area's top-left corner in screen coordinates.
    const auto size = clientSize();
    POINT origin { 0, 0 };
    ClientToScreen (window, &origin);

    // What the screen shows there: the window with the editor's own child window in it.
    HDC screen = GetDC (nullptr);
    HDC memory = CreateCompatibleDC (screen);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy; // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // A top-down 32-bit DIB gives direct access to the pixels, four bytes each in blue, green,
    // red, unused order.
    HBITMAP bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const auto previous = SelectObject (memory, bitmap);
    const bool copied = BitBlt (memory, 0, 0, size.cx, size.cy, screen, origin.x, origin.y, SRCCOPY) != 0;

    std::vector<std::uint8_t> rgb ((size_t) size.cx * (size_t) size.cy * 3);
    const auto* pixels = static_cast<const std::uint8_t*> (bits);
    // Rows of 32-bit pixels need no padding, so pixel i starts at byte i*4; its bytes are
    // reordered into RGB. If BitBlt failed the loop does not run and no file is written.
    for (size_t i = 0; copied && i < (size_t) size.cx * (size_t) size.cy; ++i)
    {
        rgb[i * 3 + 0] = pixels[i * 4 + 2];
        rgb[i * 3 + 1] = pixels[i * 4 + 1];
        rgb[i * 3 + 2] = pixels[i * 4 + 0];
    }

    // The previous bitmap goes back into the memory DC before the new one is deleted.
    SelectObject (memory, previous);
    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return copied && writePng (path, size.cx, size.cy, rgb);
}
} // namespace winhost
