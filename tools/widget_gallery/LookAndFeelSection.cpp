#include "Gallery.h"

namespace gallery
{
// The look-and-feel: filled in with the widgets.
void addLookAndFeel (Sheet&) {}
} // namespace gallery
