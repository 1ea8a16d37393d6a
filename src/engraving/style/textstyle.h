#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engraving/dom/property.h"
#include "engraving/types/idsfwd.h"
#include "engraving/types/types.h"

namespace tes::engraving {
//! Which of the seventeen shared text settings an entry of a text style is.
enum class TextStylePropertyType : uint8_t {
    Undefined = 0, // an empty entry
    FontFace,
    FontSize,
    LineSpacing,
    FontSpatiumDependent,
    FontStyle,
    Color,
    Align,
    Offset,
    FrameType,
    FramePadding,
    FrameWidth,
    FrameRound,
    FrameFgColor,
    FrameBgColor,
    MusicalSymbolsScale,
    MusicalSymbolSize,
    Position,
};

//! One entry: the style id that supplies a text property.
struct TextStyleProperty {
    TextStylePropertyType type;
    Sid sid;
    Pid pid;

    //! An empty entry binds nothing: its style id is NOSTYLE and its property
    //! Pid::END, so no search by property or by id ever matches it.
    constexpr bool isEmpty() const { return type == TextStylePropertyType::Undefined; }
};

inline constexpr size_t kTextStyleSize = 17;

//! The definition of one text style. Short definitions end with empty entries.
using TextStyle = std::array<TextStyleProperty, kTextStyleSize>;

//! The constant definition of a text style type; null for TEXT_TYPES and
//! IGNORED_TYPES, and null with an unreachable report for anything beyond.
const TextStyle* textStyle(TextStyleType type);

//! Every text style type except DEFAULT, in increasing order.
const std::vector<TextStyleType>& allTextStyles();
//! The types offered first to the user.
const std::vector<TextStyleType>& primaryTextStyles();
//! allTextStyles() without DYNAMICS, whose settings are those of EXPRESSION.
const std::vector<TextStyleType>& editableTextStyles();

//! The page-setup ids that a new score copies as one group from the default style.
const std::vector<Sid>& pageStyles();
}
