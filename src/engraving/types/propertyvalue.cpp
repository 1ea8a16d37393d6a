/*
 * Implements what the header leaves to the source file: how PropertyValue reads its payload as
 * another type, how two values compare, and how values map to and from QVariant. value<T> hands
 * non-matching reads to intFromOther, boolFromOther, realOf and the two string readers. operator==
 * tests cross-kind pairs in a fixed order before falling back to Arg<T>::equal, which dispatches
 * to the argEqual overloads here. variantToInt is the single point where variant numbers become
 * ints: plain ints, int lists, enumerations, ornament intervals, alignments and pitch-value maps
 * all pass through it. The PitchValue map and list conversions are defined at the end.
 */
#include "propertyvalue.h"

#include <climits>
#include <cmath>

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QVariantList>
#include <QVariantMap>

#include "global/log.h"
#include "global/realfn.h"

using namespace orva;

namespace tes::engraving {
namespace propertyvalue_detail {
bool argEqual(const PointF& a, const PointF& b)
{
    // Each coordinate is compared with the geometry tolerance, so a point that differs only within
    // it does not make a property count as changed.
    return isGeometryEqual(a.x(), b.x()) && isGeometryEqual(a.y(), b.y());
}

bool argEqual(const SizeF& a, const SizeF& b)
{
    return isGeometryEqual(a.width(), b.width()) && isGeometryEqual(a.height(), b.height());
}

// A scale compares like a size, by width and height within the geometry tolerance.
bool argEqual(const ScaleF& a, const ScaleF& b)
{
    return isGeometryEqual(a.width(), b.width()) && isGeometryEqual(a.height(), b.height());
}

bool argEqual(const Spatium& a, const Spatium& b)
{
    // Compares the raw numbers with RealIsEqual rather than the type's own ==, as do the two
    // overloads below.
    return RealIsEqual(a.val(), b.val());
}

bool argEqual(const Millimetre& a, const Millimetre& b)
{
    return RealIsEqual(a.val(), b.val());
}

bool argEqual(const BeatsPerSecond& a, const BeatsPerSecond& b)
{
    return RealIsEqual(a.val(), b.val());
}

// The fill rule is not compared: two outlines of the same points are the same shape to layout.
bool argEqual(const draw::PainterPath& a, const draw::PainterPath& b)
{
    // The count check comes first so that elementAt(i) stays in range for b as well as a.
    if (a.elementCount() != b.elementCount()) {
        return false;
    }
    for (size_t i = 0; i < a.elementCount(); ++i) {
        const draw::PainterPath::Element& ea = a.elementAt(i);
        const draw::PainterPath::Element& eb = b.elementAt(i);
        // Elements are matched in order, so the same points listed in another order make a
        // different path.
        if (ea.type != eb.type || !RealIsEqual(ea.x, eb.x) || !RealIsEqual(ea.y, eb.y)) {
            return false;
        }
    }
    return true;
}
}

namespace {
// A value that equality may read as an integer: bool, int, size or an enumeration.
bool isIntLike(P_TYPE type, const PropertyValue::IArg* data)
{
    // For the remaining tags only an enumeration payload counts; a null payload gives false.
    switch (type) {
    case P_TYPE::BOOL:
    case P_TYPE::INT:
    case P_TYPE::SIZE_T:
        return true;
    default:
        return data && data->isEnum();
    }
}

// A value that equality may read as a real number.
bool isRealLike(P_TYPE type)
{
    return type == P_TYPE::REAL || type == P_TYPE::SPATIUM || type == P_TYPE::MILLIMETRE;
}

// Qt rounds a floating-point variant to int through a cast that is undefined for
// NaN, infinities and values out of range; those are settled here first.
int variantToInt(const QVariant& v)
{
    // Doubles and floats are settled here. NaN gives 0, 3e10 gives INT_MAX, -3e10 gives INT_MIN
    // and 2.5 gives 3, because lround rounds halves away from zero. Any other variant goes through
    // QVariant::toInt, which gives 0 for a non-numeric string.
    const int id = v.metaType().id();
    if (id == QMetaType::Double || id == QMetaType::Float) {
        const double d = v.toDouble();
        if (std::isnan(d)) {
            return 0;
        }
        if (d >= static_cast<double>(INT_MAX)) {
            return INT_MAX;
        }
        if (d <= static_cast<double>(INT_MIN)) {
            return INT_MIN;
        }
        return static_cast<int>(std::lround(d));
    }
    return v.toInt();
}

template<typename E>
PropertyValue enumFromVariant(const QVariant& v)
{
    using Storage = typename PropertyEnumStorage<E>::type;
    // The int is cut to the storage width before the cast: for a uint8_t enumeration 257 becomes
    // 1.
    return PropertyValue(static_cast<E>(static_cast<Storage>(variantToInt(v))));
}

template<typename E>
QVariant enumToVariant(const PropertyValue& v)
{
    using Storage = typename PropertyEnumStorage<E>::type;
    // Widened through the storage type, so an int8_t enumerator of -1 stays -1 and a uint8_t
    // enumerator of 255 stays 255.
    return QVariant(static_cast<int>(static_cast<Storage>(v.value<E>())));
}

// A value of the variant's own Qt type, for an undefined or unsupported tag.
PropertyValue fromVariantType(const QVariant& v)
{
    // Only the listed Qt types map to a value; any other variant gives an undefined PropertyValue.
    // A QPoint and a QSize go through their floating-point forms.
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return PropertyValue(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
        return PropertyValue(v.toInt());
    case QMetaType::Double:
        return PropertyValue(v.toDouble());
    case QMetaType::QString:
        return PropertyValue(v.toString());
    case QMetaType::QSize:
    case QMetaType::QSizeF:
        return PropertyValue(SizeF::fromQSizeF(v.toSizeF()));
    case QMetaType::QPoint:
    case QMetaType::QPointF:
        return PropertyValue(PointF::fromQPointF(v.toPointF()));
    case QMetaType::QColor:
        return PropertyValue(Color::fromQColor(v.value<QColor>()));
    default:
        return PropertyValue();
    }
}

std::vector<int> intsFromVariant(const QVariant& v)
{
    std::vector<int> result;
    // A typed QList<int> is copied unchanged; anything else goes through toList, and each element
    // goes through variantToInt, so [1.6, "x"] gives [2, 0].
    if (v.metaType() == QMetaType::fromType<QList<int> >()) {
        const QList<int> l = v.value<QList<int> >();
        result.assign(l.begin(), l.end());
        return result;
    }
    // Scripts hand lists over as lists of variants.
    const QVariantList l = v.toList();
    result.reserve(static_cast<size_t>(l.size()));
    for (const QVariant& e : l) {
        result.push_back(variantToInt(e));
    }
    return result;
}
}

PropertyValue::PropertyValue(const char* utf8)
    : m_type(P_TYPE::STRING), m_data(make_data(String::fromUtf8(utf8)))
{
}

PropertyValue::PropertyValue(const QString& str)
    : m_type(P_TYPE::STRING), m_data(make_data(String::fromQString(str)))
{
}

// Reached from value<int> only when the tag is not INT and a payload is present, so m_data is not
// null here. A REAL of 2.7 reads as 0, not 2 or 3.
int PropertyValue::intFromOther() const
{
    if (m_data->isEnum()) {
        return m_data->enumToInt();
    }
    switch (m_type) {
    case P_TYPE::SIZE_T:
        return static_cast<int>(payload<size_t>());
    case P_TYPE::BOOL:
        return payload<bool>() ? 1 : 0;
    default:
        return 0;
    }
}

bool PropertyValue::boolFromOther() const
{
    if (m_data->isEnum()) {
        return m_data->enumToInt() != 0;
    }
    switch (m_type) {
    case P_TYPE::INT:
        return payload<int>() != 0;
    case P_TYPE::SIZE_T:
        return static_cast<int>(payload<size_t>()) != 0;
    default:
        return false;
    }
}

double PropertyValue::realOf() const
{
    // Checks the payload itself because operator== calls this directly as well as through
    // value<double>.
    if (!m_data) {
        return 0.0;
    }
    switch (m_type) {
    case P_TYPE::REAL:
        return payload<double>();
    case P_TYPE::SPATIUM:
        return payload<Spatium>().val();
    case P_TYPE::MILLIMETRE:
        return payload<Millimetre>().val();
    default:
        return 0.0;
    }
}

String PropertyValue::stringFromOther() const
{
    // A STRING tag is already read directly by value<String>, so only a fraction is left to
    // convert: 3/4 gives "3/4".
    if (m_type == P_TYPE::FRACTION) {
        return payload<Fraction>().toString();
    }
    return String();
}

QString PropertyValue::qstringFromOther() const
{
    // QString is not a payload type, so a STRING value must be converted here as well as a
    // fraction.
    if (m_type == P_TYPE::STRING) {
        return payload<String>().toQString();
    }
    if (m_type == P_TYPE::FRACTION) {
        return payload<Fraction>().toString().toQString();
    }
    return QString();
}

bool PropertyValue::operator==(const PropertyValue& other) const
{
    const PropertyValue& a = *this;
    const PropertyValue& b = other;

    // Undefined equals only undefined, never a false, 0 or empty value.
    if (a.m_type == P_TYPE::UNDEFINED || b.m_type == P_TYPE::UNDEFINED) {
        return a.m_type == b.m_type;
    }

    // Bools, ints, sizes and enumerations compare as numbers across their kinds
    // (INT 1 equals BOOL true). Against anything else they are unequal: a string
    // or a point is not "0".
    if (a.m_type == P_TYPE::BOOL || b.m_type == P_TYPE::BOOL) {
        if (!isIntLike(a.m_type, a.m_data.get()) || !isIntLike(b.m_type, b.m_data.get())) {
            return false;
        }
        // Truthiness, not magnitude: INT 2 equals BOOL true, and so do SIZE_T 5 and any enumerator
        // whose widened value is nonzero.
        return (a.value<int>() != 0) == (b.value<int>() != 0);
    }
    if (a.m_type == P_TYPE::INT || b.m_type == P_TYPE::INT) {
        if (!isIntLike(a.m_type, a.m_data.get()) || !isIntLike(b.m_type, b.m_data.get())) {
            return false;
        }
        // An enumeration is compared by its storage-widened value: INT 255 equals a uint8_t
        // enumerator of 255, while INT -1 does not.
        return a.value<int>() == b.value<int>();
    }

    // A spatium equals a real or millimetre value of the same number on either side: Spatium(2.0)
    // equals REAL 2.0.
    if (a.m_type == P_TYPE::SPATIUM || b.m_type == P_TYPE::SPATIUM) {
        if (!isRealLike(a.m_type) || !isRealLike(b.m_type)) {
            return false;
        }
        return RealIsEqual(a.realOf(), b.realOf());
    }
    // Only the right-hand tag is looked at here: a millimetre value equals a real
    // of the same number, while a real on the left never equals a millimetre.
    if (b.m_type == P_TYPE::REAL) {
        if (!isRealLike(a.m_type)) {
            return false;
        }
        return RealIsEqual(a.realOf(), b.realOf());
    }
    // Fractions are the same value only when written the same: 1/2 is not 2/4.
    if (b.m_type == P_TYPE::FRACTION) {
        if (a.m_type != P_TYPE::FRACTION) {
            return false;
        }
        // identical compares numerator and denominator as written, unlike a reduced comparison.
        return a.payload<Fraction>().identical(b.payload<Fraction>());
    }

    // The fallback needs equal tags, so two enumerations with the same stored number but different
    // tags are unequal; Arg<T>::equal then applies argEqual.
    return a.m_type == b.m_type && a.m_data && b.m_data && b.m_data->equal(a.m_data.get());
}

QVariant PropertyValue::toQVariant() const
{
    // The variant form each tag produces: enumerations as ints, ORNAMENT_INTERVAL and ALIGN as
    // two-int lists, FRACTION as an "n/d" string, SIZE_T cast to int.
    switch (m_type) {
    case P_TYPE::UNDEFINED:
        return QVariant();
    case P_TYPE::BOOL:
        return QVariant(value<bool>());
    case P_TYPE::INT:
        return QVariant(value<int>());
    case P_TYPE::INT_VECTOR: {
        const std::vector<int>& v = payload<std::vector<int> >();
        return QVariant::fromValue(QList<int>(v.begin(), v.end()));
    }
    case P_TYPE::SIZE_T:
        return QVariant(static_cast<int>(value<size_t>()));
    case P_TYPE::REAL:
        return QVariant(value<double>());
    case P_TYPE::STRING:
        return QVariant(value<String>().toQString());
    case P_TYPE::POINT:
        return QVariant(value<PointF>().toQPointF());
    case P_TYPE::SIZE:
        return QVariant(value<SizeF>().toQSizeF());
    case P_TYPE::SCALE:
        return QVariant(value<ScaleF>().toQSizeF());
    case P_TYPE::SPATIUM:
        return QVariant(value<Spatium>().val());
    case P_TYPE::MILLIMETRE:
        return QVariant(value<Millimetre>().val());
    case P_TYPE::BEATS_PER_SECOND:
        return QVariant(value<BeatsPerSecond>().val());
    case P_TYPE::PAIR_REAL:
        return QVariant::fromValue(value<std::pair<double, double> >());
    case P_TYPE::COLOR:
        return QVariant::fromValue(value<Color>().toQColor());
    case P_TYPE::ORNAMENT_INTERVAL: {
        const OrnamentInterval i = value<OrnamentInterval>();
        // Step comes first, then type, the order fromQVariant reads back.
        return QVariantList { static_cast<int>(i.step), static_cast<int>(i.type) };
    }
    case P_TYPE::ALIGN: {
        const Align a = value<Align>();
        return QVariantList { static_cast<int>(a.horizontal), static_cast<int>(a.vertical) };
    }
    case P_TYPE::FRACTION:
        return QVariant(value<Fraction>().toString().toQString());
    case P_TYPE::DURATION_TYPE_WITH_DOTS: {
        const DurationTypeWithDots d = value<DurationTypeWithDots>();
        QVariantMap m;
        m.insert(QStringLiteral("type"), static_cast<int>(d.type));
        m.insert(QStringLiteral("dots"), d.dots);
        return m;
    }
    case P_TYPE::PITCH_VALUES:
        return pitchValuesToQVariant(payload<std::vector<PitchValue> >());
    case P_TYPE::PAINTER_PATH:
    case P_TYPE::GROUP_NODES:
        LOG_WARN() << "Not supported!!";
        return QVariant();
#define TES_ENUM_TO_VARIANT(tag, Type, Storage) \
    case P_TYPE::tag: \
        return enumToVariant<Type>(*this);
        // Expands to one case per row of TES_PROPERTY_ENUMERATIONS, each going through
        // enumToVariant with that row's storage width.
        TES_PROPERTY_ENUMERATIONS(TES_ENUM_TO_VARIANT)
#undef TES_ENUM_TO_VARIANT
    }
    // Reached only for a tag number outside the named enumerators.
    return QVariant();
}

PropertyValue PropertyValue::fromQVariant(const QVariant& v, P_TYPE type)
{
    // The requested tag, not the variant's own type, picks the conversion. A SIZE_T request yields
    // an INT-tagged value, so 3.7 asked for as SIZE_T gives INT 4; operator== still treats INT and
    // SIZE_T as equal numbers.
    switch (type) {
    case P_TYPE::BOOL:
        return PropertyValue(v.toBool());
    case P_TYPE::INT:
    case P_TYPE::SIZE_T:
        return PropertyValue(variantToInt(v));
    case P_TYPE::INT_VECTOR:
        return PropertyValue(intsFromVariant(v));
    case P_TYPE::REAL:
        return PropertyValue(v.toDouble());
    case P_TYPE::SPATIUM:
        return PropertyValue(Spatium(v.toDouble()));
    case P_TYPE::MILLIMETRE:
        return PropertyValue(Millimetre(v.toDouble()));
    case P_TYPE::BEATS_PER_SECOND:
        return PropertyValue(BeatsPerSecond(v.toDouble()));
    case P_TYPE::STRING:
        return PropertyValue(v.toString());
    case P_TYPE::POINT:
        return PropertyValue(PointF::fromQPointF(v.toPointF()));
    case P_TYPE::SIZE:
        return PropertyValue(SizeF::fromQSizeF(v.toSizeF()));
    case P_TYPE::SCALE:
        return PropertyValue(ScaleF::fromQSizeF(v.toSizeF()));
    case P_TYPE::PAIR_REAL:
        return PropertyValue(v.value<std::pair<double, double> >());
    case P_TYPE::COLOR:
        return PropertyValue(Color::fromQColor(v.value<QColor>()));
    case P_TYPE::ORNAMENT_INTERVAL: {
        const QVariantList l = v.toList();
        // A list without exactly two entries gives an undefined value rather than a half-filled
        // interval.
        ON_ASSERT_FAILED(l.size() == 2) {
            return PropertyValue();
        }
        OrnamentInterval i;
        // Each entry is rounded through variantToInt and then cut to a byte, so 258 gives step 2.
        i.step = static_cast<IntervalStep>(static_cast<uint8_t>(variantToInt(l.at(0))));
        i.type = static_cast<IntervalType>(static_cast<uint8_t>(variantToInt(l.at(1))));
        return PropertyValue(i);
    }
    case P_TYPE::ALIGN: {
        const QVariantList l = v.toList();
        ON_ASSERT_FAILED(l.size() == 2) {
            return PropertyValue();
        }
        Align a;
        a.horizontal = static_cast<AlignH>(static_cast<uint8_t>(variantToInt(l.at(0))));
        a.vertical = static_cast<AlignV>(static_cast<uint8_t>(variantToInt(l.at(1))));
        return PropertyValue(a);
    }
    case P_TYPE::FRACTION:
        // Parses the "n/d" string that toQVariant writes for a fraction.
        return PropertyValue(Fraction::fromString(String::fromQString(v.toString())));
    case P_TYPE::PITCH_VALUES:
        return PropertyValue(pitchValuesFromQVariant(v));
    case P_TYPE::PAINTER_PATH:
    case P_TYPE::DURATION_TYPE_WITH_DOTS:
    case P_TYPE::GROUP_NODES:
        LOG_WARN() << "Not supported!!";
        // Falls back to the variant's own type, so the result's tag can differ from the one asked
        // for: a QPointF gives a POINT value.
        return fromVariantType(v);
#define TES_ENUM_FROM_VARIANT(tag, Type, Storage) \
    case P_TYPE::tag: \
        return enumFromVariant<Type>(v);
        TES_PROPERTY_ENUMERATIONS(TES_ENUM_FROM_VARIANT)
#undef TES_ENUM_FROM_VARIANT
    case P_TYPE::UNDEFINED:
        // An undefined request also takes the fallback below, so a Double variant gives a REAL
        // value.
        break;
    }
    return fromVariantType(v);
}

QVariant PitchValue::toQVariant() const
{
    QVariantMap m;
    // These keys are the ones fromQVariant reads.
    m.insert(QStringLiteral("time"), time);
    m.insert(QStringLiteral("pitch"), pitch);
    m.insert(QStringLiteral("vibrato"), vibrato);
    return m;
}

PitchValue PitchValue::fromQVariant(const QVariant& var)
{
    const QVariantMap m = var.toMap();
    PitchValue p;
    // A missing key gives an invalid variant, which reads as 0; a double is rounded, so a time of
    // 1.5 reads as 2.
    p.time = variantToInt(m.value(QStringLiteral("time")));
    p.pitch = variantToInt(m.value(QStringLiteral("pitch")));
    p.vibrato = m.value(QStringLiteral("vibrato")).toBool();
    return p;
}

QVariant pitchValuesToQVariant(const PitchValues& values)
{
    QVariantList l;
    l.reserve(static_cast<qsizetype>(values.size()));
    for (const PitchValue& p : values) {
        l.push_back(p.toQVariant());
    }
    return l;
}

PitchValues pitchValuesFromQVariant(const QVariant& var)
{
    PitchValues values;
    const QVariantList l = var.toList();
    // Elements are converted in order and none are dropped, so an element that is not a map
    // becomes {0, 0, false}.
    values.reserve(static_cast<size_t>(l.size()));
    for (const QVariant& e : l) {
        values.push_back(PitchValue::fromQVariant(e));
    }
    return values;
}
}
