#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <QString>
#include <QVariant>

#include "global/types/color.h"
#include "global/types/geometry.h"
#include "global/types/millimetre.h"
#include "global/types/string.h"
#include "draw/types/painterpath.h"

#include "fraction.h"
#include "pitchvalue.h"
#include "spatium.h"
#include "idsfwd.h"
#include "types.h"

namespace tes::engraving {
//! Type tag of a PropertyValue. The numbers are fixed: the property and style
//! tables record them, and code switches on them.
enum class P_TYPE : unsigned char {
    UNDEFINED = 0,
    BOOL = 1,
    INT = 2,
    INT_VECTOR = 3,
    SIZE_T = 4,
    REAL = 5,
    STRING = 6,
    POINT = 7,
    SIZE = 8,
    PAINTER_PATH = 9,
    SCALE = 10,
    SPATIUM = 11,
    MILLIMETRE = 12,
    PAIR_REAL = 13,
    SYM_ID = 14,
    COLOR = 15,
    ORNAMENT_STYLE = 16,
    ORNAMENT_INTERVAL = 17,
    ORNAMENT_SHOW_ACCIDENTAL = 18,
    GLISSANDO_STYLE = 19,
    GLISSANDO_TYPE = 20,
    ALIGN = 21,
    ALIGN_H = 22,
    PLACEMENT_V = 23,
    PLACEMENT_H = 24,
    TEXT_PLACE = 25,
    DIRECTION_V = 26,
    DIRECTION_H = 27,
    ORIENTATION = 28,
    BEAM_MODE = 29,
    ACCIDENTAL_ROLE = 30,
    TIE_PLACEMENT = 31,
    TIE_DOTS_PLACEMENT = 32,
    TIME_SIG_PLACEMENT = 33,
    TIME_SIG_STYLE = 34,
    TIME_SIG_VS_MARGIN = 35,
    NOTE_SPELLING_TYPE = 36,
    CHORD_STYLE_PRESET = 37,
    PARENTHESES_MODE = 38,
    REPEAT_PLAY_COUNT_PRESET = 39,
    FRACTION = 40,
    DURATION_TYPE_WITH_DOTS = 41,
    CHANGE_METHOD = 42,
    PITCH_VALUES = 43,
    BEATS_PER_SECOND = 44,
    LAYOUT_BREAK_TYPE = 45,
    VELO_TYPE = 46,
    BAR_LINE_TYPE = 47,
    NOTE_HEAD_TYPE = 48,
    NOTE_HEAD_SCHEME = 49,
    NOTE_HEAD_GROUP = 50,
    CLEF_TYPE = 51,
    CLEF_TO_BARLINE_POSITION = 52,
    DYNAMIC_TYPE = 53,
    DYNAMIC_SPEED = 54,
    LINE_TYPE = 55,
    HOOK_TYPE = 56,
    KEY_MODE = 57,
    TEXT_STYLE_TYPE = 58,
    PLAYING_TECHNIQUE_TYPE = 59,
    GRADUAL_TEMPO_CHANGE_TYPE = 60,
    SLUR_STYLE_TYPE = 61,
    NOTE_LINE_END_PLACEMENT = 62,
    LYRICS_DASH_SYSTEM_START = 63,
    PARTIAL_SPANNER_DIRECTION = 64,
    MARKER_TYPE = 65,
    LH_TAPPING_SYMBOL = 66,
    RH_TAPPING_SYMBOL = 67,
    VIBRATO_TYPE = 68,
    VOICE_ASSIGNMENT = 69,
    AUTO_ON_OFF = 70,
    AUTO_CUSTOM_HIDE = 71,
    MEASURE_NUMBER_PLACEMENT = 72,
    CAPO_TRANSPOSE_MODE = 73,
    GROUP_NODES = 74,

    // Other names of the same tags, as parts of the library spell them.
    INT_LIST = INT_VECTOR,
    REAL_PAIR = PAIR_REAL,
    SYMID = SYM_ID,
    TDURATION = DURATION_TYPE_WITH_DOTS,
    TEMPO = BEATS_PER_SECOND,
    GROUPS = GROUP_NODES,
};

// The enumerations that have a tag of their own, with the width in which each
// is stored and read back (a byte enumeration keeps only the low byte of an int).
#define TES_PROPERTY_ENUMERATIONS(X) \
    X(SYM_ID, SymId, int32_t) \
    X(ORNAMENT_STYLE, OrnamentStyle, uint8_t) \
    X(ORNAMENT_SHOW_ACCIDENTAL, OrnamentShowAccidental, uint8_t) \
    X(GLISSANDO_STYLE, GlissandoStyle, uint8_t) \
    X(GLISSANDO_TYPE, GlissandoType, uint8_t) \
    X(ALIGN_H, AlignH, uint8_t) \
    X(PLACEMENT_V, PlacementV, uint8_t) \
    X(PLACEMENT_H, PlacementH, uint8_t) \
    X(TEXT_PLACE, TextPlace, uint8_t) \
    X(DIRECTION_V, DirectionV, uint8_t) \
    X(DIRECTION_H, DirectionH, uint8_t) \
    X(ORIENTATION, Orientation, int8_t) \
    X(BEAM_MODE, BeamMode, int8_t) \
    X(ACCIDENTAL_ROLE, AccidentalRole, uint8_t) \
    X(TIE_PLACEMENT, TiePlacement, uint8_t) \
    X(TIE_DOTS_PLACEMENT, TieDotsPlacement, uint8_t) \
    X(TIME_SIG_PLACEMENT, TimeSigPlacement, uint8_t) \
    X(TIME_SIG_STYLE, TimeSigStyle, uint8_t) \
    X(TIME_SIG_VS_MARGIN, TimeSigVSMargin, uint8_t) \
    X(NOTE_SPELLING_TYPE, NoteSpellingType, uint8_t) \
    X(CHORD_STYLE_PRESET, ChordStylePreset, uint8_t) \
    X(PARENTHESES_MODE, ParenthesesMode, uint8_t) \
    X(REPEAT_PLAY_COUNT_PRESET, RepeatPlayCountPreset, uint8_t) \
    X(CHANGE_METHOD, ChangeMethod, int8_t) \
    X(LAYOUT_BREAK_TYPE, LayoutBreakType, uint8_t) \
    X(VELO_TYPE, VeloType, uint8_t) \
    X(BAR_LINE_TYPE, BarLineType, int32_t) \
    X(NOTE_HEAD_TYPE, NoteHeadType, int8_t) \
    X(NOTE_HEAD_SCHEME, NoteHeadScheme, int8_t) \
    X(NOTE_HEAD_GROUP, NoteHeadGroup, int8_t) \
    X(CLEF_TYPE, ClefType, int8_t) \
    X(CLEF_TO_BARLINE_POSITION, ClefToBarlinePosition, uint8_t) \
    X(DYNAMIC_TYPE, DynamicType, uint8_t) \
    X(DYNAMIC_SPEED, DynamicSpeed, uint8_t) \
    X(LINE_TYPE, LineType, uint8_t) \
    X(HOOK_TYPE, HookType, uint8_t) \
    X(KEY_MODE, KeyMode, int8_t) \
    X(TEXT_STYLE_TYPE, TextStyleType, uint8_t) \
    X(PLAYING_TECHNIQUE_TYPE, PlayingTechniqueType, int8_t) \
    X(GRADUAL_TEMPO_CHANGE_TYPE, GradualTempoChangeType, int8_t) \
    X(SLUR_STYLE_TYPE, SlurStyleType, int8_t) \
    X(NOTE_LINE_END_PLACEMENT, NoteLineEndPlacement, uint8_t) \
    X(LYRICS_DASH_SYSTEM_START, LyricsDashSystemStart, uint8_t) \
    X(PARTIAL_SPANNER_DIRECTION, PartialSpannerDirection, int8_t) \
    X(MARKER_TYPE, MarkerType, uint8_t) \
    X(LH_TAPPING_SYMBOL, LHTappingSymbol, uint8_t) \
    X(RH_TAPPING_SYMBOL, RHTappingSymbol, uint8_t) \
    X(VIBRATO_TYPE, VibratoType, int8_t) \
    X(VOICE_ASSIGNMENT, VoiceAssignment, uint8_t) \
    X(AUTO_ON_OFF, AutoOnOff, uint8_t) \
    X(AUTO_CUSTOM_HIDE, AutoCustomHide, uint8_t) \
    X(MEASURE_NUMBER_PLACEMENT, MeasureNumberPlacement, int32_t) \
    X(CAPO_TRANSPOSE_MODE, CapoParams::TransposeMode, int32_t)

namespace propertyvalue_detail {
using RealPair = std::pair<double, double>;
}

// Every other payload type with its tag.
#define TES_PROPERTY_RECORDS(X) \
    X(BOOL, bool) \
    X(INT, int) \
    X(INT_VECTOR, std::vector<int>) \
    X(SIZE_T, size_t) \
    X(REAL, double) \
    X(STRING, orva::String) \
    X(POINT, orva::PointF) \
    X(SIZE, orva::SizeF) \
    X(PAINTER_PATH, orva::draw::PainterPath) \
    X(SCALE, orva::ScaleF) \
    X(SPATIUM, Spatium) \
    X(MILLIMETRE, orva::Millimetre) \
    X(PAIR_REAL, propertyvalue_detail::RealPair) \
    X(COLOR, orva::Color) \
    X(ORNAMENT_INTERVAL, OrnamentInterval) \
    X(ALIGN, Align) \
    X(FRACTION, Fraction) \
    X(DURATION_TYPE_WITH_DOTS, DurationTypeWithDots) \
    X(PITCH_VALUES, std::vector<PitchValue>) \
    X(BEATS_PER_SECOND, BeatsPerSecond) \
    X(GROUP_NODES, std::vector<GroupNode>)

//! The tag of each payload type; undefined for types a PropertyValue cannot hold.
template<typename T>
struct PropertyTypeOf;

//! Storage width of an enumeration payload.
template<typename T>
struct PropertyEnumStorage;

#define TES_PROPERTY_ENUM_TRAIT(tag, Type, Storage) \
    template<> struct PropertyTypeOf<Type> { static constexpr P_TYPE value = P_TYPE::tag; }; \
    template<> struct PropertyEnumStorage<Type> { using type = Storage; };
#define TES_PROPERTY_RECORD_TRAIT(tag, Type) \
    template<> struct PropertyTypeOf<Type> { static constexpr P_TYPE value = P_TYPE::tag; };
TES_PROPERTY_ENUMERATIONS(TES_PROPERTY_ENUM_TRAIT)
TES_PROPERTY_RECORDS(TES_PROPERTY_RECORD_TRAIT)
#undef TES_PROPERTY_ENUM_TRAIT
#undef TES_PROPERTY_RECORD_TRAIT

template<typename T>
concept PropertyPayload = requires { PropertyTypeOf<T>::value; };

template<typename T>
concept PropertyEnumeration = requires { typename PropertyEnumStorage<T>::type; };

//! A typed value of an item property or a style setting: a one-byte tag and an
//! immutable payload shared between copies, so copying costs one atomic increment.
//! Reading a value as another type converts by fixed rules (value<T>) and never
//! fails; equality follows the rules of operator==, which decide whether a
//! property counts as changed and whether it is written to a file.
class PropertyValue
{
public:
    //! The payload: compares itself with another payload of its own type.
    struct IArg {
        virtual ~IArg() = default;
        //! False for null or for a payload of another type.
        virtual bool equal(const IArg* other) const = 0;
        //! True exactly for the enumeration payloads that have a tag of their own.
        virtual bool isEnum() const = 0;
        //! The enumerator widened from its storage; -1 for other payloads.
        virtual int enumToInt() const = 0;
    };

    template<typename T>
    struct Arg : public IArg {
        explicit Arg(const T& v)
            : value(v) {}

        bool equal(const IArg* other) const override;
        bool isEnum() const override { return PropertyEnumeration<T>; }
        int enumToInt() const override;

        const T value;
    };

    PropertyValue() = default;

    PropertyValue(bool v)
        : m_type(P_TYPE::BOOL), m_data(make_data(v)) {}
    PropertyValue(int v)
        : m_type(P_TYPE::INT), m_data(make_data(v)) {}
    PropertyValue(size_t v)
        : m_type(P_TYPE::SIZE_T), m_data(make_data(v)) {}
    PropertyValue(double v)
        : m_type(P_TYPE::REAL), m_data(make_data(v)) {}
    //! A string value; a null pointer gives the empty string, not an undefined value.
    PropertyValue(const char* utf8);
    PropertyValue(const QString& str);

    //! Every other payload type, each with the tag of its table row.
    template<PropertyPayload T>
    PropertyValue(const T& v)
        : m_type(PropertyTypeOf<T>::value), m_data(make_data(v)) {}

    // A stray pointer would otherwise become a bool value.
    PropertyValue(const void*) = delete;

    //! The same value as the constructor for T. An enumeration without a tag of
    //! its own is stored as an INT and read back through value<T>.
    template<typename T>
    static PropertyValue fromValue(const T& v)
    {
        if constexpr (std::is_enum_v<T> && !PropertyPayload<T>) {
            return PropertyValue(static_cast<int>(v));
        } else {
            return PropertyValue(v);
        }
    }

    bool isValid() const { return m_type != P_TYPE::UNDEFINED; }
    P_TYPE type() const { return m_type; }

    //! The payload read as T; never fails. Besides a payload of T itself: an int
    //! reads enumerations (by their storage width), sizes and bools; a bool reads
    //! ints, enumerations and sizes; a double reads spatium and millimetre values;
    //! Spatium and Millimetre read reals; an enumeration reads only an INT, cut to
    //! its width; String and QString read a fraction as "n/d" (QString also a
    //! string). Anything else gives T's default.
    template<typename T>
    T value() const;

    int toInt() const { return value<int>(); }
    double toReal() const { return value<double>(); }

    bool operator==(const PropertyValue& other) const;
    bool operator!=(const PropertyValue& other) const { return !operator==(other); }

    QVariant toQVariant() const;
    static PropertyValue fromQVariant(const QVariant& v, P_TYPE type);

    //! A new payload holding a copy of v.
    template<typename T>
    std::shared_ptr<IArg> make_data(const T& v) const
    {
        return std::make_shared<Arg<T> >(v);
    }

private:
    // The value types' own defaults are the documented ones: 0/1, (0, 0), an
    // invalid duration, an ornament interval of a second, an alignment of zeros.
    template<typename T>
    static T defaultValue() { return T(); }

    // The payload of a value whose tag names T.
    template<typename T>
    const T& payload() const { return static_cast<const Arg<T>*>(m_data.get())->value; }

    int intFromOther() const;
    bool boolFromOther() const;
    double realOf() const;
    orva::String stringFromOther() const;
    QString qstringFromOther() const;

    P_TYPE m_type = P_TYPE::UNDEFINED;
    std::shared_ptr<const IArg> m_data;
};

namespace propertyvalue_detail {
// Payload comparison rules; a type without a rule of its own compares with ==.
bool argEqual(const orva::PointF& a, const orva::PointF& b);
bool argEqual(const orva::SizeF& a, const orva::SizeF& b);
bool argEqual(const orva::ScaleF& a, const orva::ScaleF& b);
bool argEqual(const Spatium& a, const Spatium& b);
bool argEqual(const orva::Millimetre& a, const orva::Millimetre& b);
bool argEqual(const BeatsPerSecond& a, const BeatsPerSecond& b);
bool argEqual(const orva::draw::PainterPath& a, const orva::draw::PainterPath& b);

template<typename T>
bool argEqual(const T& a, const T& b)
{
    return a == b;
}
}

template<typename T>
bool PropertyValue::Arg<T>::equal(const IArg* other) const
{
    const Arg<T>* o = dynamic_cast<const Arg<T>*>(other);
    if (!o) {
        return false;
    }
    return propertyvalue_detail::argEqual(value, o->value);
}

template<typename T>
int PropertyValue::Arg<T>::enumToInt() const
{
    if constexpr (PropertyEnumeration<T>) {
        using Storage = typename PropertyEnumStorage<T>::type;
        return static_cast<int>(static_cast<Storage>(value));
    } else {
        return -1;
    }
}

template<typename T>
T PropertyValue::value() const
{
    if (m_type == P_TYPE::UNDEFINED || !m_data) {
        return defaultValue<T>();
    }
    if constexpr (PropertyPayload<T>) {
        // The tag names the payload type: every payload is made with the tag of its type.
        if (m_type == PropertyTypeOf<T>::value) {
            return payload<T>();
        }
    }

    if constexpr (std::is_same_v<T, int>) {
        return intFromOther();
    } else if constexpr (std::is_same_v<T, bool>) {
        return boolFromOther();
    } else if constexpr (std::is_same_v<T, double>) {
        return realOf();
    } else if constexpr (std::is_same_v<T, Spatium> || std::is_same_v<T, orva::Millimetre>) {
        return m_type == P_TYPE::REAL ? T(payload<double>()) : T(0.0);
    } else if constexpr (std::is_enum_v<T>) {
        // Only an int converts, cut to the enumeration's own width.
        if (m_type != P_TYPE::INT) {
            return T {};
        }
        const int i = payload<int>();
        if constexpr (PropertyEnumeration<T>) {
            return static_cast<T>(static_cast<typename PropertyEnumStorage<T>::type>(i));
        } else {
            return static_cast<T>(static_cast<std::underlying_type_t<T> >(i));
        }
    } else if constexpr (std::is_same_v<T, orva::String>) {
        return stringFromOther();
    } else if constexpr (std::is_same_v<T, QString>) {
        return qstringFromOther();
    } else {
        return defaultValue<T>();
    }
}
}
