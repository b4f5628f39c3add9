/*
 * Gives tests access to the embedded resource bytes and reads format details straight from those
 * bytes. decode and typeface turn a Bytes record into a JUCE image or typeface, and return an
 * empty result when its data pointer is null. The header readers read raw bytes through byteAt and
 * bigEndian, which do no range checks of their own, so each reader checks the size before it
 * indexes. Each reader returns std::nullopt when the bytes are too short or do not have the
 * expected format.
 */
#pragma once

// Test helpers for the embedded resources: the editor's lookups by file name, and
// small readers of the PNG, JPEG and TrueType headers that JUCE's decoders do not report.

#include "editor/art/EmbeddedResources.h"

#include <BinaryData.h>
#include <OrlenNoticesData.h>

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace resource_files
{
using brisel::resources::Bytes;
using brisel::resources::editorFile;
using brisel::resources::fileInTable;
using brisel::resources::NamedResourceGetter;
using brisel::resources::noticesFile;

inline juce::Image decode (const Bytes& bytes)
{
    if (bytes.data == nullptr)
        return {};
    return juce::ImageCache::getFromMemory (bytes.data, bytes.size);
}

inline juce::Typeface::Ptr typeface (const Bytes& bytes)
{
    if (bytes.data == nullptr)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (bytes.data, static_cast<size_t> (bytes.size));
}

// Casting through uint8_t keeps bytes of 0x80 and above from reading as negative where char is
// signed.
inline uint8_t byteAt (const Bytes& bytes, int index) { return static_cast<uint8_t> (bytes.data[index]); }

// Reads length bytes as a big-endian unsigned number, shifting in one byte at a time: the bytes
// 0x01 0x02 with length 2 give 0x0102, which is 258. The result fits only when length is at most
// 4.
inline uint32_t bigEndian (const Bytes& bytes, int index, int length)
{
    uint32_t value = 0;
    for (int i = 0; i < length; ++i)
        value = (value << 8) | byteAt (bytes, index + i);
    return value;
}

struct PngHeader
{
    int bitDepth = 0;
    int colourType = 0; // 0 greyscale, 2 RGB, 6 RGBA
};

inline std::optional<PngHeader> pngHeader (const Bytes& bytes)
{
    static const uint8_t signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    // 33 bytes cover the 8-byte signature and the whole IHDR chunk that must follow it; the chunk
    // type sits at offset 12, after its 4-byte length.
    if (bytes.size < 33 || std::memcmp (bytes.data, signature, sizeof (signature)) != 0 ||
        std::memcmp (bytes.data + 12, "IHDR", 4) != 0)
        return std::nullopt;
    // In IHDR the width and height fill offsets 16 to 23, so the bit depth is at 24 and the colour
    // type at 25.
    return PngHeader { byteAt (bytes, 24), byteAt (bytes, 25) };
}

struct JpegHeader
{
    bool progressive = false;
    std::vector<int> samplingFactors;          // one byte per component, 0x11 = full resolution
    std::vector<std::vector<int>> quantTables; // indexed by table id
};

// Reads the frame header and the quantisation tables (everything before the
// first scan, which is where encoders put them).
inline std::optional<JpegHeader> jpegHeader (const Bytes& bytes)
{
    // A JPEG starts with the start-of-image marker, which has no length field, so the segments are
    // walked from offset 2.
    if (bytes.size < 4 || byteAt (bytes, 0) != 0xff || byteAt (bytes, 1) != 0xd8)
        return std::nullopt;

    JpegHeader header;
    bool sawFrame = false;
    int at = 2;
    while (at + 4 <= bytes.size)
    {
        if (byteAt (bytes, at) != 0xff)
            return std::nullopt;
        const int marker = byteAt (bytes, at + 1);
        const int length = static_cast<int> (bigEndian (bytes, at + 2, 2));
        const int body = at + 4;
        // The length counts its own two bytes but not the marker, so the segment ends at at + 2 +
        // length.
        if (length < 2 || at + 2 + length > bytes.size)
            return std::nullopt;

        // These are the baseline, extended and progressive frame headers. The component count
        // follows the precision byte and the two-byte height and width, and each component takes
        // three bytes, with its sampling factors in the middle one.
        if (marker == 0xc0 || marker == 0xc1 || marker == 0xc2)
        {
            sawFrame = true;
            header.progressive = marker == 0xc2;
            const int components = byteAt (bytes, body + 5);
            for (int c = 0; c < components; ++c)
                header.samplingFactors.push_back (byteAt (bytes, body + 6 + 3 * c + 1));
        }
        else if (marker == 0xdb)
        {
            int table = body;
            // A DQT segment may hold several tables. Precision 0 means 64 one-byte values,
            // otherwise 64 two-byte values, and the step below advances by the size just read.
            while (table < at + 2 + length)
            {
                const int precision = byteAt (bytes, table) >> 4;
                const int id = byteAt (bytes, table) & 15;
                std::vector<int> values;
                for (int i = 0; i < 64; ++i)
                    values.push_back (precision == 0 ? byteAt (bytes, table + 1 + i)
                                                     : static_cast<int> (bigEndian (bytes, table + 1 + 2 * i, 2)));
                // Table ids may arrive out of order; resizing leaves empty vectors for ids not yet
                // seen.
                if (static_cast<int> (header.quantTables.size()) <= id)
                    header.quantTables.resize (static_cast<size_t> (id + 1));
                header.quantTables[static_cast<size_t> (id)] = values;
                table += 1 + 64 * (precision == 0 ? 1 : 2);
            }
        }
        else if (marker == 0xda)
        {
            // Compressed data follows the start-of-scan marker instead of length-prefixed
            // segments, so the walk stops here.
            break;
        }
        at += 2 + length;
    }
    // A file without a frame header is treated as unreadable, even if quantisation tables were
    // found.
    if (!sawFrame)
        return std::nullopt;
    return header;
}

// The four-letter tags of a TrueType or OpenType file's table directory.
inline std::optional<std::set<std::string>> fontTables (const Bytes& bytes, uint32_t& sfntVersion)
{
    if (bytes.size < 12)
        return std::nullopt;
    // sfntVersion is written only once the 12-byte header is known to be present; on that first
    // failure it keeps the caller's value.
    sfntVersion = bigEndian (bytes, 0, 4);
    const int count = static_cast<int> (bigEndian (bytes, 4, 2));
    // Each table record is 16 bytes long after the 12-byte header, with its tag first, so 10
    // tables need at least 172 bytes. The set drops repeated tags.
    if (12 + 16 * count > bytes.size)
        return std::nullopt;
    std::set<std::string> tags;
    for (int i = 0; i < count; ++i)
        tags.insert (std::string (bytes.data + 12 + 16 * i, 4));
    return tags;
}
} // namespace resource_files
