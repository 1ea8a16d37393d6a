// The chord-symbol writer of the current format.

#include "twrite.h"

#include "engraving/dom/harmony.h"
#include "engraving/dom/hchord.h"
#include "engraving/dom/interval.h"
#include "engraving/dom/parsedchord.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/rw/write/writecontext.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/style/style.h"

using namespace orva;

namespace tes::engraving::write {
namespace {
// Maps a degree type to the tag text written under degree-type; any other type gives nullptr,
// which the caller treats as "skip this degree".
const char* twhDegreeTypeName(HDegreeType t)
{
    switch (t) {
    case HDegreeType::ADD:
        return "add";
    case HDegreeType::ALTER:
        return "alter";
    case HDegreeType::SUBTRACT:
        return "subtract";
    default:
        return nullptr;
    }
}
}

// Writes nothing for a null item, an item the context refuses, or one with no chords. Otherwise it
// writes the type and case settings, one harmonyInfo per chord, then the degrees, and the text
// properties last.
void TWrite::write(const Harmony* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!item || !ctx.canWrite(item) || item->chords().empty()) {
        return;
    }
    xml.startElement(item);
    writeProperty(item, xml, Pid::HARMONY_TYPE);
    writeProperty(item, xml, Pid::PLAY);
    // Root and bass case are written as their integer value, and only when they differ from
    // CAPITAL.
    if (item->rootCase() != NoteCaseType::CAPITAL) {
        xml.tag("rootCase", int(item->rootCase()));
    }
    if (item->bassCase() != NoteCaseType::CAPITAL) {
        xml.tag("bassCase", int(item->bassCase()));
    }

    // A clipboard copy from a transposing staff carries written pitch unless the score shows
    // concert pitch; a saved file keeps the stored values.
    Interval interval;
    bool transpose = false;
    if (const Staff* staff = item->staff(); staff && ctx.isClipboardMode() && item->score()
        && !item->score()->style().value(Sid::concertPitch).value<bool>()) {
        const Segment* seg = item->getParentSeg();
        // Without a parent segment, tick -1 is passed to the staff's transposition lookup.
        interval = staff->transpose(seg ? seg->tick() : Fraction(-1, 1));
        // An interval of zero semitones leaves transpose false, so the stored root and bass are
        // written unchanged.
        transpose = interval.chromatic != 0;
    }
    for (const HarmonyInfo* info : item->chords()) {
        xml.startElement("harmonyInfo");
        // When both root and bass are -9, only the text name is written, with no extension, root
        // or bass tags.
        if (info->rootTpc() == -9 && info->bassTpc() == -9) {
            xml.tag("name", info->textName());
        } else {
            int root = info->rootTpc();
            int bass = info->bassTpc();
            if (transpose) {
                root = Transpose::transposeTpc(root, interval, true);
                bass = Transpose::transposeTpc(bass, interval, true);
            }
            if (info->id() > 0) {
                xml.tag("extension", info->id());
            }
            if (!info->textName().empty()) {
                String name = info->textName();
                const ParsedChord* pc = info->parsedChord();
                // A leading '=' in the parsed name is carried into the written name. For example,
                // parsed "=C7" with text "C7" is written as "=C7".
                if (pc && pc->name().startsWith(u'=') && !name.startsWith(u'=')) {
                    name = String(u"=") + name;
                }
                xml.tag("name", name);
            }
            // A root or bass still equal to -9 after any transposition gets no tag.
            if (root != -9) {
                xml.tag("root", root);
            }
            if (bass != -9) {
                xml.tag("bass", bass);
            }
        }
        xml.endElement();
    }
    for (const HDegree& d : item->degreeList()) {
        const char* type = twhDegreeTypeName(d.type());
        // Degrees of a type with no tag name are left out entirely rather than written partly.
        if (!type) {
            continue;
        }
        xml.startElement("degree");
        xml.tag("degree-value", d.value());
        xml.tag("degree-alter", d.alter());
        xml.tag("degree-type", type);
        xml.endElement();
    }
    writeProperty(item, xml, Pid::HARMONY_DO_NOT_STACK_MODIFIERS);
    writeProperties(static_cast<const TextBase*>(item), xml, ctx, false);
    xml.endElement();
}
}
