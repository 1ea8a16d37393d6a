/*
 * Implements the capo marking, a staff text whose parameters are read and written as properties:
 * whether it is on, the fret, the strings left uncovered, the transposition mode and whether the
 * text is generated. generateText builds the shown wording from these parameters. Text set while
 * generation is off is kept aside and restored when generation is switched off again.
 */
#include "capo.h"

#include <vector>

#include "global/translation.h"
#include "global/types/stringlist.h"

#include "engraving/style/styledef.h"

using namespace orva;
using namespace tes::engraving;

namespace {
// Placement and minimum distance follow the staff-text style settings.
const ElementStyle capoStyle {
    { Sid::staffTextPlacement, Pid::PLACEMENT },
    { Sid::staffTextMinDistance, Pid::MIN_DISTANCE },
};
}

Capo::Capo(Segment* parent, TextStyleType tid)
    : StaffTextBase(ElementType::CAPO, parent, tid, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    initElementStyle(&capoStyle);
    // A new capo is on at fret 1, the same values propertyDefault reports.
    m_params.active = true;
    m_params.fretPosition = 1;
}

Capo::Capo(const Capo& other)
    : StaffTextBase(other), m_params(other.m_params),
    m_shouldAutomaticallyGenerateText(other.m_shouldAutomaticallyGenerateText), m_customText(other.m_customText)
{
}

Capo* Capo::clone() const
{
    return new Capo(*this);
}

String Capo::generateText(size_t stringCount) const
{
    const String noCapo = mtrc("engraving", "No capo");
    // A capo that is off, or set at fret 0, reads as no capo.
    if (!m_params.active || m_params.fretPosition == 0) {
        return noCapo;
    }
    if (m_params.ignoredStrings.empty()) {
        return mtrc("engraving", "Capo %1").arg(m_params.fretPosition);
    }
    // Strings are shown numbered from 1: with 6 strings and ignored {0, 5}, the covered list is
    // "2, 3, 4, 5".
    StringList covered;
    for (size_t i = 0; i < stringCount; ++i) {
        if (!m_params.ignoredStrings.count(int(i))) {
            covered.push_back(String::number(int(i + 1)));
        }
    }
    // When every string is ignored the capo reads as no capo.
    if (covered.empty()) {
        return noCapo;
    }
    return mtrc("engraving", "Partial capo:\nFret %1 on strings %2").arg(String::number(m_params.fretPosition),
                                                                         covered.join(u", "));
}

void Capo::setXmlText(const String& text)
{
    // Text is kept as custom only while generation is off, so generated text never replaces it.
    if (!m_shouldAutomaticallyGenerateText) {
        m_customText = text;
    }
    TextBase::setXmlText(text);
}

PropertyValue Capo::getProperty(Pid id) const
{
    switch (id) {
    case Pid::ACTIVE: return m_params.active;
    case Pid::FRET_POSITION: return m_params.fretPosition;
    case Pid::IGNORED_STRINGS: {
        // The ignored strings are copied into a plain list of ints for the property value.
        std::vector<int> list(m_params.ignoredStrings.begin(), m_params.ignoredStrings.end());
        return PropertyValue::fromValue(list);
    }
    case Pid::GENERATE_TEXT: return m_shouldAutomaticallyGenerateText;
    case Pid::TRANSPOSE_MODE: return int(m_params.transposeMode);
    default:
        return StaffTextBase::getProperty(id);
    }
}

bool Capo::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::ACTIVE:
        m_params.active = v.value<bool>();
        break;
    case Pid::FRET_POSITION:
        m_params.fretPosition = v.toInt();
        break;
    case Pid::IGNORED_STRINGS:
        m_params.ignoredStrings.clear();
        // A value of any other type leaves the ignored strings empty.
        if (v.type() == P_TYPE::INT_LIST) {
            for (int s : v.value<std::vector<int> >()) {
                m_params.ignoredStrings.insert(s);
            }
        }
        break;
    case Pid::GENERATE_TEXT:
        m_shouldAutomaticallyGenerateText = v.value<bool>();
        // Switching generation off puts the kept custom text back as the shown text.
        if (!m_shouldAutomaticallyGenerateText) {
            setXmlText(m_customText);
        }
        break;
    case Pid::TRANSPOSE_MODE:
        m_params.transposeMode = CapoParams::TransposeMode(v.toInt());
        break;
    default:
        return StaffTextBase::setProperty(id, v);
    }
    // Only the capo's own properties reach this relayout; other ids return the base class's result
    // directly.
    triggerLayout();
    return true;
}

PropertyValue Capo::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::ACTIVE: return true;
    case Pid::FRET_POSITION: return 1;
    case Pid::IGNORED_STRINGS: return PropertyValue::fromValue(std::vector<int>());
    case Pid::GENERATE_TEXT: return true;
    case Pid::TRANSPOSE_MODE: return int(CapoParams::TransposeMode::PLAYBACK);
    default:
        return StaffTextBase::propertyDefault(id);
    }
}
