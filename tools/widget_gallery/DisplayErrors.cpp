// Kept apart from the drawing code: Xlib's macros clash with the library's names.

#if defined(__linux__)
#include <X11/Xlib.h>
#endif

namespace gallery
{
/** An alert box is a window of its own; a bare virtual display lacks some window-manager
    atoms, and the errors that follow are harmless, as a desktop application treats them. */
void ignoreHarmlessDisplayErrors()
{
#if defined(__linux__)
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
#endif
}
} // namespace gallery
