#include "Gallery.h"

namespace gallery
{
// The knobs: filled in with the widgets.
void addKnobs (Sheet&) {}
} // namespace gallery
