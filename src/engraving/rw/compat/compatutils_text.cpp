// Conversions of texts, dynamics, capos, keys and header/footer styles of older files.

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "global/log.h"
#include "global/profiler/profiler.h"

#include "engraving/dom/capo.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/expression.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/part.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/playtechannotation.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stafftextbase.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/style/style.h"
#include "engraving/style/textstyle.h"

#include "compatutils.h"
#include "compatutils_p.h"

using namespace orva;

namespace tes::engraving::compat {
namespace {
// Keys are lowercase, because callers lowercase before the lookup. Several names can share a type:
// natural, normal and arco all give Natural. The table is built once, on the first call.
const std::unordered_map<String, PlayingTechniqueType>& compatTextTechniques()
{
    static const std::unordered_map<String, PlayingTechniqueType> table {
        { String(u"natural"), PlayingTechniqueType::Natural },
        { String(u"normal"), PlayingTechniqueType::Natural },
        { String(u"arco"), PlayingTechniqueType::Natural },
        { String(u"pizzicato"), PlayingTechniqueType::Pizzicato },
        { String(u"open"), PlayingTechniqueType::Open },
        { String(u"mute"), PlayingTechniqueType::Mute },
        { String(u"tremolo"), PlayingTechniqueType::Tremolo },
        { String(u"distortion"), PlayingTechniqueType::Distortion },
        { String(u"overdriven"), PlayingTechniqueType::Overdrive },
        { String(u"harmonics"), PlayingTechniqueType::Harmonics },
        { String(u"jazz"), PlayingTechniqueType::JazzTone },
    };
    return table;
}

// The lowercased plain text is looked up first. If it does not match, the lowercased name of
// channel 0 is tried. An empty channel name or a failed lookup gives Undefined.
PlayingTechniqueType compatTextTechnique(const StaffTextBase* text)
{
    const auto& table = compatTextTechniques();
    auto it = table.find(text->plainText().toLower());
    if (it != table.end()) {
        return it->second;
    }
    const String channel = text->channelName(0).toLower();
    if (channel.empty()) {
        return PlayingTechniqueType::Undefined;
    }
    it = table.find(channel);
    return it != table.end() ? it->second : PlayingTechniqueType::Undefined;
}

//! The rows of the dynamics table by decreasing length of their text.
const std::vector<Dynamic::Dyn>& compatTextSortedDynamics()
{
    // Longer texts come first, so a text that holds both a long entry and a shorter entry
    // contained in it matches the long one. The stable sort keeps the table order among entries of
    // equal length.
    static const std::vector<Dynamic::Dyn> sorted = [] {
        std::vector<Dynamic::Dyn> rows = Dynamic::DYN_LIST;
        std::stable_sort(rows.begin(), rows.end(), [](const Dynamic::Dyn& a, const Dynamic::Dyn& b) {
            return String::fromUtf8(a.text).size() > String::fromUtf8(b.text).size();
        });
        return rows;
    }();
    return sorted;
}

//! Whether a dollar sign followed by one of the letters occurs in the text.
bool compatTextHasMacro(const String& text, std::u16string_view letters)
{
    // The loop stops one short of the end so that s[i + 1] stays in range; a text shorter than two
    // characters gives false. With letters "pPnN", the text "Page $p" gives true.
    const std::u16string& s = text.constStr();
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == u'$' && letters.find(s[i + 1]) != std::u16string_view::npos) {
            return true;
        }
    }
    return false;
}

// Each setting of the source style is copied into the setting at the same index of the destination
// style. Indexes where either setting is NOSTYLE are skipped, and nothing is copied when either
// style is missing.
void compatTextCopyTextStyle(MStyle& style, TextStyleType from, TextStyleType to)
{
    const TextStyle* src = textStyle(from);
    const TextStyle* dst = textStyle(to);
    if (!src || !dst) {
        return;
    }
    for (size_t i = 0; i < kTextStyleSize; ++i) {
        const Sid s = (*src)[i].sid;
        const Sid d = (*dst)[i].sid;
        if (s == Sid::NOSTYLE || d == Sid::NOSTYLE) {
            continue;
        }
        style.set(d, style.value(s));
    }
}
}

// The technique is taken from the first text met and recorded for every linked copy of it, the
// first time that copy is inserted. The linked copies are then replaced along with it, even if
// their own text would give another technique.
void CompatUtils::replaceStaffTextWithPlayTechniqueAnnotation(MasterScore* score)
{
    PROFILE_FUNCTION();
    if (!score) {
        return;
    }
    detail::CollectedSet<StaffTextBase> collected;
    std::unordered_map<const StaffTextBase*, PlayingTechniqueType> techniques;
    detail::forEachChordRestSegment(score, [&](Segment* s) {
        for (EngravingItem* a : s->annotations()) {
            if (!a || !StaffTextBase::isStaffTextBaseType(a->type())) {
                continue;
            }
            StaffTextBase* text = static_cast<StaffTextBase*>(a);
            const PlayingTechniqueType technique = compatTextTechnique(text);
            if (technique == PlayingTechniqueType::Undefined) {
                continue;
            }
            for (EngravingObject* o : text->linkList()) {
                if (o && o->isEngravingItem() && StaffTextBase::isStaffTextBaseType(o->type())) {
                    StaffTextBase* linked = static_cast<StaffTextBase*>(o);
                    if (collected.insert(linked)) {
                        techniques[linked] = technique;
                    }
                }
            }
        }
    });
    for (StaffTextBase* text : collected.items()) {
        Segment* segment = text->segment();
        if (!segment) {
            continue;
        }
        PlayTechAnnotation* annotation
            = Factory::createPlayTechAnnotation(segment, techniques[text], text->textStyleType(), true);
        annotation->setXmlText(text->xmlText());
        annotation->setTrack(text->track());
        detail::replaceAnnotation(segment, text, annotation);
    }
}

// Rows are tried longest first. Reaching a row with empty text means every non-empty row has
// failed, because the rows are sorted by decreasing length, so OTHER is returned right away.
DynamicType CompatUtils::reconstructDynamicTypeFromString(Dynamic* dynamic)
{
    if (!dynamic) {
        return DynamicType::OTHER;
    }
    const String text = dynamic->xmlText();
    for (const Dynamic::Dyn& row : compatTextSortedDynamics()) {
        const String rowText = String::fromUtf8(row.text);
        if (rowText.empty()) {
            return DynamicType::OTHER;
        }
        if (text.contains(rowText)) {
            return row.type;
        }
    }
    return DynamicType::OTHER;
}

// Only dynamics of type OTHER, with their linked copies, are retyped. One whose text matches no
// row stays OTHER.
void CompatUtils::reconstructTypeOfCustomDynamics(MasterScore* score)
{
    if (!score) {
        return;
    }
    detail::CollectedSet<Dynamic> collected;
    detail::forEachChordRestSegment(score, [&](Segment* s) {
        for (EngravingItem* a : s->annotations()) {
            if (!a || a->type() != ElementType::DYNAMIC || static_cast<Dynamic*>(a)->dynamicType() != DynamicType::OTHER) {
                continue;
            }
            for (EngravingObject* o : a->linkList()) {
                if (o && o->isEngravingItem() && static_cast<EngravingItem*>(o)->type() == ElementType::DYNAMIC) {
                    collected.insert(static_cast<Dynamic*>(o));
                }
            }
        }
    });
    for (Dynamic* d : collected.items()) {
        d->setDynamicType(reconstructDynamicTypeFromString(d));
    }
}

// A staff text in the expression text style is collected along with its linked staff texts,
// whatever their own style. Each becomes an Expression, but only if its parent is a segment.
void CompatUtils::replaceOldWithNewExpressions(MasterScore* score)
{
    if (!score) {
        return;
    }
    detail::CollectedSet<StaffText> collected;
    detail::forEachChordRestSegment(score, [&](Segment* s) {
        for (EngravingItem* a : s->annotations()) {
            if (!a || a->type() != ElementType::STAFF_TEXT
                || static_cast<StaffText*>(a)->textStyleType() != TextStyleType::EXPRESSION) {
                continue;
            }
            for (EngravingObject* o : a->linkList()) {
                if (o && o->isEngravingItem() && static_cast<EngravingItem*>(o)->type() == ElementType::STAFF_TEXT) {
                    collected.insert(static_cast<StaffText*>(o));
                }
            }
        }
    });
    for (StaffText* text : collected.items()) {
        EngravingItem* parent = text->parentItem();
        if (!parent || !parent->isSegment()) {
            continue;
        }
        Segment* segment = static_cast<Segment*>(parent);
        Expression* expression = Factory::createExpression(segment, true);
        expression->setTrack(text->track());
        expression->setXmlText(text->xmlText());
        expression->mapPropertiesFromOldExpressions(text);
        detail::replaceAnnotation(segment, text, expression);
    }
}

// Staff texts with a capo of 1 or more, and their linked copies, become capos. A capo value c
// gives fret position c - 1 and is active only when c > 1: 3 gives fret 2, active, while 1 gives
// fret 0, inactive.
void CompatUtils::replaceStaffTextWithCapo(MasterScore* score)
{
    PROFILE_FUNCTION();
    if (!score) {
        return;
    }
    detail::CollectedSet<StaffTextBase> collected;
    detail::forEachChordRestSegment(score, [&](Segment* s) {
        for (EngravingItem* a : s->annotations()) {
            if (!a || !StaffTextBase::isStaffTextBaseType(a->type()) || static_cast<StaffTextBase*>(a)->capo() < 1) {
                continue;
            }
            for (EngravingObject* o : a->linkList()) {
                if (o && o->isEngravingItem() && StaffTextBase::isStaffTextBaseType(o->type())) {
                    collected.insert(static_cast<StaffTextBase*>(o));
                }
            }
        }
    });
    for (StaffTextBase* text : collected.items()) {
        Segment* segment = text->segment();
        if (!segment) {
            continue;
        }
        const int c = text->capo();
        Capo* capo = Factory::createCapo(segment, true);
        capo->setTrack(text->track());
        CapoParams params;
        params.fretPosition = c - 1;
        params.active = c > 1;
        capo->setParams(params);
        capo->setProperty(Pid::PLACEMENT, text->placement());
        detail::replaceAnnotation(segment, text, capo);
    }
}

// A chromatic transposition that is a multiple of 12, including 0, leaves the key unchanged, so
// that part is skipped. For other parts, each staff with no key event at tick 0 gets a C key at
// tick 0. Its concert key is C when the concert pitch style is on; otherwise it is C transposed by
// the instrument's interval.
void CompatUtils::addMissingInitKeyForTransposingInstrument(MasterScore* score)
{
    PROFILE_FUNCTION();
    if (!score) {
        return;
    }
    const bool concertPitch = score->style().value(Sid::concertPitch).value<bool>();
    for (Part* part : score->parts()) {
        const Instrument* instrument = part ? part->instrument(Fraction(-1, 1)) : nullptr;
        if (!instrument) {
            continue;
        }
        const Interval interval = instrument->transpose();
        if (interval.chromatic % 12 == 0) {
            continue;
        }
        for (Staff* staff : part->staves()) {
            const KeyList* keys = staff ? staff->keyList() : nullptr;
            if (!keys) {
                continue;
            }
            bool hasInitialKey = false;
            // Negative ticks are passed over, and the first event met at a tick of 0 or more
            // decides. The staff has an initial key only if that tick is exactly 0.
            for (const auto& [tick, ev] : *keys) {
                if (tick >= 0) {
                    hasInitialKey = tick == 0;
                    break;
                }
            }
            if (hasInitialKey) {
                continue;
            }
            KeySigEvent ev;
            ev.setConcertKey(concertPitch ? Key::C : Transpose::transposeKey(Key::C, interval, PreferSharpFlat::NONE));
            ev.setKey(Key::C);
            score->undoChangeKeySig(staff, Fraction(0, 1), ev);
        }
    }
}

void CompatUtils::mapHeaderFooterStyles(MasterScore* score)
{
    if (!score) {
        return;
    }
    struct Run {
        TextStyleType source;
        std::array<Sid, 6> sids;
    };
    static const std::array<Run, 2> runs { {
        { TextStyleType::HEADER, { Sid::oddHeaderL, Sid::oddHeaderC, Sid::oddHeaderR,
                                   Sid::evenHeaderL, Sid::evenHeaderC, Sid::evenHeaderR } },
        { TextStyleType::FOOTER, { Sid::oddFooterL, Sid::oddFooterC, Sid::oddFooterR,
                                   Sid::evenFooterL, Sid::evenFooterC, Sid::evenFooterR } },
    } };
    MStyle& style = score->style();
    for (const Run& run : runs) {
        bool copyrightDone = false;
        bool pageNumberDone = false;
        for (Sid sid : run.sids) {
            const String text = style.value(sid).value<String>();
            if (!copyrightDone && compatTextHasMacro(text, u"cC")) {
                compatTextCopyTextStyle(style, run.source, TextStyleType::COPYRIGHT);
                copyrightDone = true;
            }
            if (!pageNumberDone && compatTextHasMacro(text, u"pPnN")) {
                compatTextCopyTextStyle(style, run.source, TextStyleType::PAGE_NUMBER);
                pageNumberDone = true;
            }
        }
    }
}

// A null info does nothing. Without a harmony or a staff, the key passed to function2Tpc is
// INVALID; otherwise it is the staff's key at the harmony's tick.
void CompatUtils::setHarmonyRootTpcFromFunction(HarmonyInfo* info, const Harmony* harmony, const String& function)
{
    if (!info) {
        return;
    }
    const Staff* staff = harmony ? harmony->staff() : nullptr;
    const Key key = staff ? staff->keySigEvent(harmony->tick()).key() : Key::INVALID;
    info->setRootTpc(function2Tpc(function, key));
}
}
