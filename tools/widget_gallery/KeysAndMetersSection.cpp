#include "Gallery.h"

namespace gallery
{
// The header keys, preset field, LED meters, ENGAGE, foot and select keys: filled in with the widgets.
void addKeysAndMeters (Sheet&) {}
} // namespace gallery
