#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace winhost
{
/** Writes 8-bit RGB pixels (rows top to bottom) as a PNG file, uncompressed inside its zlib
    stream. Returns false when the file cannot be written. */
bool writePng (const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);
} // namespace winhost
