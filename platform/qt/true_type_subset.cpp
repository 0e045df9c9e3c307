/*
 * Reads big-endian TrueType tables through a callback and turns them into glyph widths or into a
 * smaller font file. ReadTrueTypeMetrics and SubsetTrueType are independent: both fetch their own
 * tables and check the sizes first. The subset grows the set of used glyphs until the components
 * they reach are in it, rebuilds glyf and loca, then writes a directory and the padded tables. The
 * file-wide checksum goes into head last, because it covers all the other bytes.
 */
#include "platform/qt/true_type_subset.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace {

// A read past the end gives 0, which the caller can't tell from a stored 0. The unsigned char
// casts keep bytes from 0x80 up from being sign-extended into the high bits.
std::uint32_t U16(std::string_view s, std::size_t at) {
    if (at + 2 > s.size()) {
        return 0;
    }
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 8) |
           static_cast<unsigned char>(s[at + 1]);
}

// Narrowing to 16 bits first makes 0xFFFF come out as -1 and not 65535.
std::int32_t S16(std::string_view s, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(U16(s, at)));
}

std::uint32_t U32(std::string_view s, std::size_t at) {
    return (U16(s, at) << 16) | U16(s, at + 2);
}

void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}

// Overwrites in place without growing the string, so at + 4 must not exceed its size.
void Set32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    }
}

// Adds big-endian 32-bit words modulo 2^32. A short last word is filled with zeros on the right,
// so a table has the same sum with or without its padding: 01 02 03 04 05 gives 0x01020304 +
// 0x05000000 = 0x06020304.
std::uint32_t CheckSum(std::string_view data) {
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < data.size(); at += 4) {
        std::uint32_t word = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            word = (word << 8) | (at + i < data.size() ? static_cast<unsigned char>(data[at + i]) : 0u);
        }
        sum += word;
    }
    return sum;
}

// Glyph ids a composite glyph refers to (nothing for a simple glyph).
void AddComponents(std::string_view glyph, std::vector<int>& out) {
    // The header takes 10 bytes and starts with the contour count, which is negative for a
    // composite glyph.
    if (glyph.size() < 10 || S16(glyph, 0) >= 0) {
        return;
    }
    constexpr std::uint32_t kWords = 0x0001, kScale = 0x0008, kMore = 0x0020, kXYScale = 0x0040,
                            kTwoByTwo = 0x0080;
    std::size_t at = 10;
    for (;;) {
        // A record cut short ends the walk; components already added stay in the list.
        if (at + 4 > glyph.size()) {
            return;
        }
        const std::uint32_t flags = U16(glyph, at);
        out.push_back(static_cast<int>(U16(glyph, at + 2)));
        // Flags and glyph id take 4 bytes and the two arguments 4 as words or 2 as bytes, followed
        // by an optional scale. Flags 0x0029 (words, scale, more) make a record of 8 + 2 = 10
        // bytes.
        at += 4 + ((flags & kWords) ? 4 : 2);
        if (flags & kScale) {
            at += 2;
        } else if (flags & kXYScale) {
            at += 4;
        } else if (flags & kTwoByTwo) {
            at += 8;
        }
        if (!(flags & kMore)) {
            return;
        }
    }
}

// The view borrows the array's bytes, so callers keep the array in a named local for as long as
// they use the view.
std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

FontTableReader RawFontTables(const QRawFont& raw) {
    // The font is captured by copy, so the reader may outlive the argument. The std::string
    // supplies the terminating zero that a string_view need not have.
    return [raw](std::string_view tag) { return raw.fontTable(std::string(tag).c_str()); };
}

std::optional<TrueTypeMetrics> ReadTrueTypeMetrics(const FontTableReader& table) {
    const QByteArray headBytes = table("head");
    const QByteArray maxpBytes = table("maxp");
    const QByteArray hheaBytes = table("hhea");
    const QByteArray hmtxBytes = table("hmtx");
    const std::string_view head = View(headBytes);
    const std::string_view maxp = View(maxpBytes);
    const std::string_view hhea = View(hheaBytes);
    const std::string_view hmtx = View(hmtxBytes);
    // These sizes cover each fixed offset read from the three tables below, so a 0 found there is
    // really stored in the font.
    if (head.size() < 54 || maxp.size() < 6 || hhea.size() < 36) {
        return std::nullopt;
    }
    TrueTypeMetrics m;
    m.unitsPerEm = static_cast<int>(U16(head, 18));
    m.glyphCount = static_cast<int>(U16(maxp, 4));
    if (m.unitsPerEm <= 0 || m.glyphCount <= 0) {
        return std::nullopt;
    }
    for (int i = 0; i < 4; ++i) {
        m.bbox[i] = S16(head, 36 + 2 * static_cast<std::size_t>(i));
    }
    const std::uint32_t macStyle = U16(head, 44);
    m.italic = macStyle & 2;
    m.outlines = U32(maxp, 0) == 0x00010000 && !table("loca").isEmpty();
    const QByteArray os2Bytes = table("OS/2");
    const std::string_view os2 = View(os2Bytes);
    // OS/2 is optional here; its selection flags end at byte 64, and bit 0 means italic.
    if (os2.size() >= 64) {
        const std::uint32_t selection = U16(os2, 62);
        m.italic = m.italic || (selection & 0x01);
    }
    m.ascent = S16(hhea, 4);
    m.descent = S16(hhea, 6);
    const auto metrics = static_cast<int>(U16(hhea, 34));
    m.advances.assign(static_cast<std::size_t>(m.glyphCount), 0);
    // Only the first `metrics` glyphs have their own 4-byte record in hmtx; later ones repeat the
    // last advance. With 3 records of 500, 600 and 700, five glyphs get 500, 600, 700, 700, 700.
    int last = 0;
    for (int g = 0; g < m.glyphCount; ++g) {
        if (g < metrics && static_cast<std::size_t>(g) * 4 + 2 <= hmtx.size()) {
            last = static_cast<int>(U16(hmtx, static_cast<std::size_t>(g) * 4));
        }
        m.advances[static_cast<std::size_t>(g)] = last;
    }
    return m;
}

std::optional<std::string> SubsetTrueType(const FontTableReader& table, std::vector<bool> used) {
    const QByteArray headBytes = table("head");
    const QByteArray maxpBytes = table("maxp");
    const QByteArray locaBytes = table("loca");
    const QByteArray glyfBytes = table("glyf");
    // A copy, unlike the other tables, because three of its fields are rewritten below.
    std::string head(View(headBytes));
    const std::string_view maxp = View(maxpBytes);
    const std::string_view loca = View(locaBytes);
    const std::string_view glyf = View(glyfBytes);
    if (head.size() < 54 || maxp.size() < 6 || glyf.empty() || loca.empty()) {
        return std::nullopt;
    }
    const auto glyphCount = static_cast<std::size_t>(U16(maxp, 4));
    const bool longOffsets = S16(head, 50) != 0;
    // loca needs one entry more than there are glyphs, since a glyph ends where the next one
    // starts.
    if (loca.size() < (glyphCount + 1) * (longOffsets ? 4 : 2)) {
        return std::nullopt;
    }
    auto glyphBytes = [&](std::size_t g) -> std::string_view {
        // Short entries hold half the byte offset: a stored 50 means byte 100.
        const std::size_t from = longOffsets ? U32(loca, g * 4) : U16(loca, g * 2) * 2u;
        const std::size_t to = longOffsets ? U32(loca, g * 4 + 4) : U16(loca, g * 2 + 2) * 2u;
        // Equal offsets are the normal form of a glyph without outline; reversed or overlong
        // ranges are treated as empty too.
        if (from >= to || to > glyf.size()) {
            return {};
        }
        return glyf.substr(from, to - from);
    };
    // Fits the marks to the font: ids beyond the glyph count are dropped, missing ones count as
    // unused.
    used.resize(glyphCount, false);
    if (glyphCount > 0) {
        used[0] = true;
    }
    std::vector<int> pending;
    for (std::size_t g = 0; g < glyphCount; ++g) {
        if (used[g]) {
            AddComponents(glyphBytes(g), pending);
        }
    }
    while (!pending.empty()) {
        const auto g = static_cast<std::size_t>(pending.back());
        pending.pop_back();
        // Marking a glyph before its components are added means it is expanded only once, so
        // shared or circular references still come to an end.
        if (g < glyphCount && !used[g]) {
            used[g] = true;
            AddComponents(glyphBytes(g), pending);
        }
    }
    std::string newGlyf;
    std::string newLoca;
    std::size_t kept = 0;
    for (std::size_t g = 0; g < glyphCount; ++g) {
        // Room for the largest padding, 3 bytes per glyph, makes this an upper bound for the new
        // table.
        kept += used[g] ? glyphBytes(g).size() + 3 : 0;
    }
    newGlyf.reserve(kept);
    newLoca.reserve((glyphCount + 1) * 4);
    for (std::size_t g = 0; g < glyphCount; ++g) {
        // Unused glyphs get an entry too, equal to the next one, which makes them empty and keeps
        // the ids unchanged. Sizes of 10, unused and 8 bytes give the offsets 0, 12, 12, 20.
        Put32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
        if (used[g]) {
            newGlyf += glyphBytes(g);
            newGlyf.append((4 - newGlyf.size() % 4) % 4, '\0');
        }
    }
    Put32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
    // The file checksum field must be 0 while the sums are taken; its value is set at the end.
    Set32(head, 8, 0);
    // Marks loca as holding 32-bit offsets, the form written above whatever the source used.
    head[50] = 0;
    head[51] = 1;

    // Tables in the order of their tags, as the directory must list them.
    std::vector<std::pair<std::string, std::string>> tables;
    for (const char* tag : {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"}) {
        const std::string_view t(tag);
        std::string bytes = t == "glyf"   ? std::move(newGlyf)
                            : t == "loca" ? std::move(newLoca)
                            : t == "head" ? head
                                          : std::string(View(table(t)));
        // Absent tables get no directory entry, so the count below must be taken after this loop.
        if (!bytes.empty()) {
            tables.emplace_back(std::string(t), std::move(bytes));
        }
    }
    const auto count = static_cast<std::uint32_t>(tables.size());
    std::uint32_t power = 1;
    std::uint32_t log2 = 0;
    // Finds the largest power of two not above the count, for the directory's search fields. Seven
    // tables give power 4 and log2 2, written as 64, 2 and 48.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    std::string out;
    Put32(out, 0x00010000);
    Put16(out, count);
    Put16(out, power * 16);
    Put16(out, log2);
    Put16(out, count * 16 - power * 16);
    std::size_t offset = 12 + 16 * tables.size();
    std::size_t headAt = 0;
    for (const auto& [tag, bytes] : tables) {
        out += tag;
        Put32(out, CheckSum(bytes));
        Put32(out, static_cast<std::uint32_t>(offset));
        // The directory holds the unpadded length while the offset moves on by the padded one: a
        // table of 10 bytes is listed as 10 and takes 12.
        Put32(out, static_cast<std::uint32_t>(bytes.size()));
        if (tag == "head") {
            headAt = offset;
        }
        offset += (bytes.size() + 3) / 4 * 4;
    }
    // Order and padding must match the loop above, or the offsets already written point to the
    // wrong bytes.
    for (const auto& [tag, bytes] : tables) {
        out += bytes;
        out.append((4 - bytes.size() % 4) % 4, '\0');
    }
    // With the field still 0, storing this difference brings the sum over the whole file to
    // 0xB1B0AFBA.
    Set32(out, headAt + 8, 0xB1B0AFBAu - CheckSum(out));
    return out;
}
