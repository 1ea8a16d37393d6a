#pragma once

#include <cstdint>

#include "global/types/bytearray.h"
#include "global/types/string.h"

#include "font.h"

namespace orva::draw {
// A family in one style. Families match ignoring case.
struct FontDataKey {
    FontDataKey() = default;
    FontDataKey(const String& family)
        : m_family(family) {}
    FontDataKey(const String& family, bool bold, bool italic)
        : m_family(family), m_bold(bold), m_italic(italic) {}

    const String& family() const { return m_family; }
    bool bold() const { return m_bold; }
    bool italic() const { return m_italic; }
    bool valid() const { return !m_family.empty(); }

    bool operator==(const FontDataKey& o) const
    {
        return m_bold == o.m_bold && m_italic == o.m_italic && m_family.isEqualIgnoreCase(o.m_family);
    }
    bool operator!=(const FontDataKey& o) const { return !operator==(o); }

private:
    String m_family;
    bool m_bold = false;
    bool m_italic = false;
};

struct FontData {
    FontDataKey key;
    ByteArray data;
};

// 26.6 fixed point: 64 units per pixel.
using f26dot6_t = int64_t;
using glyph_idx_t = uint32_t;

struct GlyphPos {
    glyph_idx_t idx = 0;
    f26dot6_t x_advance = 0;
};

// A glyph box; y grows downwards, so y is the negated top of the glyph.
struct FBBox {
    f26dot6_t x = 0;
    f26dot6_t y = 0;
    f26dot6_t w = 0;
    f26dot6_t h = 0;

    FBBox() = default;
    FBBox(f26dot6_t ax, f26dot6_t ay, f26dot6_t aw, f26dot6_t ah)
        : x(ax), y(ay), w(aw), h(ah) {}

    f26dot6_t left() const { return x; }
    f26dot6_t top() const { return y; }
    f26dot6_t width() const { return w; }
    f26dot6_t height() const { return h; }

    bool operator==(const FBBox& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// One face file at one size and role.
struct FaceKey {
    FontDataKey dataKey;
    Font::Type type = Font::Type::Undefined;
    int pixelSize = 0;

    bool operator==(const FaceKey& o) const
    {
        return type == o.type && pixelSize == o.pixelSize && dataKey == o.dataKey;
    }
    bool operator!=(const FaceKey& o) const { return !operator==(o); }
};

// Rendered glyphs are not produced by this system; the record exists for the interface.
struct GlyphImage {
};
}
