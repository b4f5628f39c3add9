/*
 * Writes an RGB image as a minimal PNG: signature, IHDR, one IDAT and IEND. writePng prefixes each
 * row with filter byte 0 and wraps the rows in a zlib stream of stored deflate blocks with an
 * Adler-32 trailer; putChunk frames each chunk with its big-endian length and a CRC-32 over type
 * and body. Nothing is compressed, so the file is slightly larger than the raw pixels.
 */
#include "PngFile.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>

namespace winhost
{
namespace
{
    std::uint32_t crc32 (const std::uint8_t* data, size_t size, std::uint32_t crc = 0)
    {
        // The 256-entry table is built once, on the first call; each entry is the CRC of one byte
        // value.
        static const auto table = []
        {
            std::array<std::uint32_t, 256> t {};
            for (std::uint32_t n = 0; n < 256; ++n)
            {
                std::uint32_t c = n;
                for (int k = 0; k < 8; ++k)
                    c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
                t[n] = c;
            }
            return t;
        }();
        // crc is inverted on entry and exit, so a previous result passed back in continues the
        // same checksum.
        crc = ~crc;
        for (size_t i = 0; i < size; ++i)
            crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
        return ~crc;
    }

    void putBigEndian (std::vector<std::uint8_t>& out, std::uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back ((std::uint8_t) (value >> shift));
    }

    void putChunk (std::vector<std::uint8_t>& file, const char* type, const std::vector<std::uint8_t>& body)
    {
        // The length counts only the body, while the CRC covers the four type bytes as well.
        putBigEndian (file, (std::uint32_t) body.size());
        std::vector<std::uint8_t> typed (type, type + 4);
        typed.insert (typed.end(), body.begin(), body.end());
        file.insert (file.end(), typed.begin(), typed.end());
        putBigEndian (file, crc32 (typed.data(), typed.size()));
    }

    /** A zlib stream of stored (uncompressed) deflate blocks. */
    std::vector<std::uint8_t> storedZlib (const std::vector<std::uint8_t>& raw)
    {
        std::vector<std::uint8_t> out { 0x78, 0x01 };
        size_t at = 0;
        do
        {
            // Stored blocks hold at most 65535 bytes, each after a byte whose low bit marks the
            // last block and the length with its complement, little-endian. Example: 200000 bytes
            // give blocks of 65535, 65535, 65535 and 3395; empty input gives one empty last block.
            const size_t n = std::min<size_t> (65535, raw.size() - at);
            const bool last = at + n == raw.size();
            out.push_back (last ? 1 : 0);
            out.push_back ((std::uint8_t) (n & 0xff));
            out.push_back ((std::uint8_t) (n >> 8));
            out.push_back ((std::uint8_t) (~n & 0xff));
            out.push_back ((std::uint8_t) ((~n >> 8) & 0xff));
            out.insert (out.end(), raw.begin() + (std::ptrdiff_t) at, raw.begin() + (std::ptrdiff_t) (at + n));
            at += n;
        } while (at < raw.size());

        // Adler-32 of the uncompressed bytes, written big-endian at the end as zlib requires.
        std::uint32_t a = 1, b = 0;
        for (const auto byte : raw)
        {
            a = (a + byte) % 65521;
            b = (b + a) % 65521;
        }
        putBigEndian (out, (b << 16) | a);
        return out;
    }
} // namespace

bool writePng (const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb)
{
    std::vector<std::uint8_t> raw;
    // Each row is width*3 pixel bytes plus its filter byte; rgb must hold at least height*width*3
    // bytes.
    raw.reserve ((size_t) height * ((size_t) width * 3 + 1));
    for (int y = 0; y < height; ++y)
    {
        raw.push_back (0); // no filter
        const auto row = rgb.begin() + (std::ptrdiff_t) y * width * 3;
        raw.insert (raw.end(), row, row + width * 3);
    }

    std::vector<std::uint8_t> header;
    putBigEndian (header, (std::uint32_t) width);
    putBigEndian (header, (std::uint32_t) height);
    // Bit depth 8 and colour type 2 (RGB), then compression, filter and interlace all 0.
    header.insert (header.end(), { 8, 2, 0, 0, 0 }); // 8 bits, RGB

    std::vector<std::uint8_t> file { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    putChunk (file, "IHDR", header);
    putChunk (file, "IDAT", storedZlib (raw));
    putChunk (file, "IEND", {});

    std::ofstream stream (path, std::ios::binary);
    stream.write (reinterpret_cast<const char*> (file.data()), (std::streamsize) file.size());
    // The stream reports failure when the file could not be opened or written.
    return (bool) stream;
}
} // namespace winhost
