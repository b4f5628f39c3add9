#include "Gallery.h"

namespace gallery
{
// The scene art, sprites and logo: filled in with the widgets.
void addSceneAndLogo (Sheet&) {}
} // namespace gallery
