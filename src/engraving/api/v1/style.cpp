/*
 * Lets scripts read, set and reset a score's style settings by key. A key is the name of a Sid
 * enumerator, looked up through Qt's meta-enum. Unknown keys and the STYLES count are rejected
 * with a warning. Values are converted between QVariant and the engine's PropertyValue, using the
 * type the style declares for the id. When a score was given, changes are recorded through the
 * score's undo; without one, the style is changed in place.
 */
#include "style.h"

#include "global/log.h"

#include "engraving/dom/score.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
#include "engraving/types/propertyvalue.h"

#include "elements.h"

namespace tes::engraving::apiv1 {
MStyle* styleWrap(tes::engraving::MStyle* style, tes::engraving::Score* score)
{
    return style ? toScript(new MStyle(style, score)) : nullptr;
}

namespace {
//! The style id of a key name; NOSTYLE for an unknown key. The count of ids is no style.
Sid keyToSid(const QString& key)
{
    // Built once, on first use, from Sid's registered meta-enum.
    static const QMetaEnum e = QMetaEnum::fromType<Sid>();
    // The key is matched as Latin-1 bytes, so a key with other characters matches no enumerator.
    const QByteArray k = key.toLatin1();
    bool ok = false;
    const int v = e.keyToValue(k.constData(), &ok);
    // STYLES is the count of ids rather than a setting, so it and every value from it upward are
    // refused along with unmatched names.
    if (!ok || v >= static_cast<int>(Sid::STYLES)) {
        LOGW() << "Invalid style key: " << k.constData();
        return Sid::NOSTYLE;
    }
    return static_cast<Sid>(v);
}
}

QVariant MStyle::value(const QString& key) const
{
    const Sid sid = keyToSid(key);
    if (sid == Sid::NOSTYLE) {
        return QVariant();
    }
    return m_style->value(sid).toQVariant();
}

void MStyle::setValue(const QString& key, const QVariant& value)
{
    const Sid sid = keyToSid(key);
    if (sid == Sid::NOSTYLE) {
        return;
    }
    // The script value is converted to the type the style declares for this id.
    const PropertyValue v = PropertyValue::fromQVariant(value, tes::engraving::MStyle::valueType(sid));
    // With a score, the change is recorded as an undoable style change. Without one, the style is
    // set directly and nothing records it.
    if (m_score) {
        m_score->undoChangeStyleVal(sid, v);
    } else {
        m_style->set(sid, v);
    }
}

void MStyle::resetValue(const QString& key)
{
    const Sid sid = keyToSid(key);
    if (sid == Sid::NOSTYLE) {
        return;
    }
    // The reset value comes from the default style and is then applied in the same way as
    // setValue.
    const PropertyValue v = DefaultStyle::defaultStyle().value(sid);
    if (m_score) {
        m_score->undoChangeStyleVal(sid, v);
    } else {
        m_style->set(sid, v);
    }
}
}
