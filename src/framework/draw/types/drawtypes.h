#pragma once

#include <cstdint>

namespace orva::draw {
// The numbers of these enumerations are stored in recorded draw data and handed to Qt
// unchanged, so they never change.

enum class PenStyle : int32_t {
    NoPen = 0,
    SolidLine = 1,
    DashLine = 2,
    DotLine = 3,
    DashDotLine = 4,
    DashDotDotLine = 5,
    CustomDashLine = 6,
};

enum class PenCapStyle : int32_t {
    FlatCap = 0x00,
    SquareCap = 0x10,
    RoundCap = 0x20,
};

enum class PenJoinStyle : int32_t {
    MiterJoin = 0x00,
    BevelJoin = 0x40,
    RoundJoin = 0x80,
};

enum class BrushStyle : int32_t {
    NoBrush = 0,
    SolidPattern = 1,
    Dense1Pattern = 2,
    Dense2Pattern = 3,
    Dense3Pattern = 4,
    Dense4Pattern = 5,
    Dense5Pattern = 6,
    Dense6Pattern = 7,
    Dense7Pattern = 8,
    HorPattern = 9,
    VerPattern = 10,
    CrossPattern = 11,
    BDiagPattern = 12,
    FDiagPattern = 13,
    DiagCrossPattern = 14,
};

enum class CompositionMode : int32_t {
    SourceOver = 0,
    HardLight = 1,
};

// How a list of points is drawn.
enum class PolygonMode : int32_t {
    OddEvenMode = 0,  // closed, odd-even fill
    WindingMode = 1,  // closed, winding fill
    ConvexMode = 2,   // closed convex polygon
    PolylineMode = 3, // open, never filled
};

// The rule argument of Painter::drawPolygon.
enum class FillRule : int32_t {
    OddEvenFill = 0,
    WindingFill = 1,
};

// Alignment and text flags of text drawn into a rectangle (Qt's bits).
enum TextFlag : int {
    AlignLeft = 0x0001,
    AlignRight = 0x0002,
    AlignHCenter = 0x0004,
    AlignTop = 0x0020,
    AlignBottom = 0x0040,
    AlignVCenter = 0x0080,
    AlignCenter = AlignHCenter | AlignVCenter,
    TextDontClip = 0x0200,
};
}
