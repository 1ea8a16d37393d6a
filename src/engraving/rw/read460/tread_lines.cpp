// Readers of lines and other spanners: the spanner, line and text-line tags, stored
// per-system segments and the kinds with tags of their own.

#include "tread.h"

#include "engraving/rw/read206/read206.h"

#include <array>
#include <cmath>
#include <utility>

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/gradualtempochange.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/guitarbendtext.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/letring.h"
#include "engraving/dom/linesegment.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/noteline.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/palmmute.h"
#include "engraving/dom/part.h"
#include "engraving/dom/partiallyricsline.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/rasgueado.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/sline.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/textlinebase.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/vibrato.h"
#include "engraving/dom/volta.h"
#include "engraving/rw/compat/compatutils.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/read400/readcontext.h"
#include "engraving/rw/read460/readcontext.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"
#include "engraving/rw/readlimits.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// Files of 2.08 to 3.00 still named lines by an "id" that later references could use: the
// line is registered under it. The 1.14 and 2.06 readers register (and drop) the lines their
// references need themselves; a registration here would outlive the lines they discard.
void tlineRegisterOldId(Spanner* s, XmlReader& e, ReadContext& ctx)
{
    // Registration happens only for format 4.00 files whose version number is 208 through 300, so
    // version 206 or 301 is left alone. The downcast to the 4.00 context is reached only behind
    // isFormat400(). An element without an id attribute is registered under -1.
    const int version = ctx.tvxVersion();
    if (ctx.isFormat400() && version >= 208 && version <= 300) {
        static_cast<read400::ReadContext&>(ctx).addSpanner(e.intAttribute("id", -1), s);
    }
}

// Maps NaN and both infinities to 0 and passes every finite value through. A file offset whose
// product with the spatium overflows (1e308 times 25 gives infinity) therefore lands at the origin
// instead of carrying infinity into layout.
double tlineFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Uses the score's style spatium when the item belongs to a score, and the item's own spatium
// otherwise. Stored offsets are in spatium units and are multiplied by this value to get absolute
// positions.
double tlineStyleSpatium(const EngravingItem* item)
{
    return item->score() ? item->score()->style().spatium() : item->spatium();
}

// The two tags only a guitar bend's segment takes, before the common item properties.
bool tlineReadGuitarBendSegmentTag(GuitarBendSegment* seg, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    // The text's child tags go to the shared text-property reader. When the segment has no text,
    // or a tag is not a text property, each child is reported unknown. True is still returned, so
    // the caller does not report the GuitarBendText tag a second time.
    if (tag == "GuitarBendText") {
        GuitarBendText* text = seg->text();
        while (e.readNextStartElement()) {
            if (!text || !TRead::readTextProperties(text, e, ctx)) {
                e.unknown();
            }
        }
        return true;
    }
    // Stored in spatium units and scaled here: with a spatium of 24, a stored point (1, -0.5)
    // becomes (24, -12).
    if (tag == "bendVertexOffset") {
        const PointF p = e.readPoint();
        const double sp = tlineStyleSpatium(seg);
        seg->setVertexPointOff(PointF(tlineFinite(p.x() * sp), tlineFinite(p.y() * sp)));
        return true;
    }
    // False hands the tag back so the caller tries the common line-segment properties.
    return false;
}

// Older files kept the horizontal placement of a line's texts in their alignment only.
void tlineTextPositionStep(TextLineBase* l, ReadContext& ctx)
{
    // The sign correction runs for every line read through this step, whatever the version checked
    // below.
    if (ctx.linksByLocation()) {
        // Before 4.60 hook heights of lines below the staff were stored with the sign of lines above.
        compat::CompatUtils::resetHookHeightSign(l);
    }
    // From version 470 on, the position properties come from the file themselves, so nothing is
    // derived from the alignment.
    if (ctx.tvxVersion() >= 470) {
        return;
    }
    static const std::array<std::pair<Pid, Pid>, 3> alignToPosition = { {
        { Pid::BEGIN_TEXT_ALIGN, Pid::BEGIN_TEXT_POSITION },
        { Pid::CONTINUE_TEXT_ALIGN, Pid::CONTINUE_TEXT_POSITION },
        { Pid::END_TEXT_ALIGN, Pid::END_TEXT_POSITION },
    } };
    // Each text's horizontal alignment becomes its position. The position is marked unstyled only
    // where it then differs from its default, so a derived value equal to the default keeps
    // following the style. This must run after the tag loop, since it reads the alignments the
    // file has just set.
    for (const auto& [alignPid, positionPid] : alignToPosition) {
        const Align align = l->getProperty(alignPid).value<Align>();
        l->setProperty(positionPid, PropertyValue::fromValue(align.horizontal));
        if (l->getProperty(positionPid) != l->propertyDefault(positionPid)) {
            l->setPropertyFlags(positionPid, PropertyFlags::UNSTYLED);
        }
    }
}

// Reader for the text-line kinds with no tags of their own. Every child goes through the text-line
// property chain, and the derivation of text positions runs once, after the last tag.
template<typename T>
void tlineReadTextLineKind(T* l, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (!TRead::readProperties(static_cast<TextLineBase*>(l), e, ctx)) {
            e.unknown();
        }
    }
    tlineTextPositionStep(l, ctx);
}

// Reader for plain lines: each child goes through the line property chain. Unlike the text-line
// kinds, there is no text-position step afterwards.
void tlineReadLineKind(SLine* l, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (!TRead::readProperties(l, e, ctx)) {
            e.unknown();
        }
    }
}
}

bool TRead::readProperties(Spanner* s, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    // A length given as a fraction is taken only while pasting; in a score file the tag falls
    // through to the item properties.
    if (ctx.pasteMode() && tag == "ticks_f") {
        s->setTicks(e.readFraction());
        return true;
    }
    if (tag == "play") {
        // Any nonzero integer turns playback of the spanner on.
        s->setPlaySpanner(e.readInt() != 0);
        return true;
    }
    return readItemProperties(s, e, ctx);
}

bool TRead::readProperties(SLine* l, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());

    // An integer tick count such as 480 becomes the start Fraction::fromTicks(480).
    if (ctx.linksByLocation() && tag == "tick") {
        // Files before 4.60 may give the line's ends in ticks.
        l->setTick(Fraction::fromTicks(e.readInt()));
        return true;
    }
    if (ctx.linksByLocation() && tag == "tick2") {
        // A start of -1 means no tick tag came first. The start is then taken from the reader's
        // current tick, so the line has a start before its end is set. A tick tag after tick2
        // would still replace that start.
        if (l->tick() == Fraction(-1, 1)) {
            l->setTick(ctx.tick());
        }
        l->setTick2(Fraction::fromTicks(e.readInt()));
        return true;
    }
    if (tag == "Segment") {
        // A segment's own "visible" would reach the whole line; the line's visibility wins.
        const bool lineVisible = l->visible();
        // With no score there is no dummy system, and the segment is created without a parent
        // system.
        System* parent = l->score() ? l->score()->rootItem()->dummy()->system() : nullptr;
        LineSegment* ls = l->createLineSegment(parent);
        // The segment takes the line's track as read so far. A track tag that comes after Segment
        // in the file does not reach segments already read.
        ls->setTrack(l->track());
        while (e.readNextStartElement()) {
            // Guitar bend segments try their two own tags first. Anything else, and every tag of
            // other segment kinds, goes to the common segment properties.
            if (ls->type() == ElementType::GUITAR_BEND_SEGMENT
                && tlineReadGuitarBendSegmentTag(static_cast<GuitarBendSegment*>(ls), e, ctx)) {
                continue;
            }
            if (!readProperties(ls, e, ctx)) {
                e.unknown();
            }
        }
        // Visibility is restored only after the segment is added, because while the segment is
        // read its own visible tag reaches the whole line.
        l->add(ls);
        l->setVisible(lineVisible);
    } else if (tag == "ticks") {
        // A line without an end element is written with its length as a fraction; older
        // files give a tick count. Both forms are read.
        l->setTicks(e.readFraction());
    } else if (readProperty(l, tag, e, ctx, Pid::DIAGONAL)
               || readProperty(l, tag, e, ctx, Pid::ANCHOR)
               || readProperty(l, tag, e, ctx, Pid::LINE_WIDTH)
               || readProperty(l, tag, e, ctx, Pid::LINE_STYLE)
               || readProperty(l, tag, e, ctx, Pid::DASH_LINE_LENGTH)
               || readProperty(l, tag, e, ctx, Pid::DASH_GAP_LENGTH)) {
    } else if (tag == "lineColor" || tag == "color") {
        // Through the property: the lines drawn in their item colour (trills, vibratos, bends)
        // take it as well.
        l->setProperty(Pid::COLOR, PropertyValue::fromValue(e.readColor()));
    } else if (!readProperties(static_cast<Spanner*>(l), e, ctx)) {
        // Reaching here means no line, spanner or item property matched, and the caller reports
        // the tag unknown.
        return false;
    }
    return true;
}

bool TRead::readProperties(LineSegment* s, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    if (tag == "off2") {
        const PointF p = e.readPoint();
        const double sp = tlineStyleSpatium(s);
        // The stored user offset is in spatium units and is scaled in the same way as
        // bendVertexOffset; NaN or infinite products become 0.
        s->setUserOff2(PointF(tlineFinite(p.x() * sp), tlineFinite(p.y() * sp)));
    } else if (tag == "subtype") {
        // Layout switches on the type; a value outside the four kinds reads as a single segment.
        const int type = e.readInt();
        // For example, 2 is kept as is, while 7 or -1 gives SINGLE.
        s->setSpannerSegmentType(type >= 0 && type <= 3 ? static_cast<SpannerSegmentType>(type) : SpannerSegmentType::SINGLE);
    } else {
        // Other tags are the common item properties; their result decides whether the caller
        // reports the tag.
        return readItemProperties(s, e, ctx);
    }
    return true;
}

void TRead::read(LineSegment* s, XmlReader& e, ReadContext& ctx)
{
    // Segments read through this entry use the segment property chain alone, without the guitar
    // bend segment tags that the line's Segment branch adds.
    while (e.readNextStartElement()) {
        if (!readProperties(s, e, ctx)) {
            e.unknown();
        }
    }
}

// The id attribute is read before any child element is entered.
void TRead::read(SLine* l, XmlReader& e, ReadContext& ctx)
{
    tlineRegisterOldId(l, e, ctx);
    tlineReadLineKind(l, e, ctx);
}

bool TRead::readProperties(TextLineBase* l, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    // The text-line properties are tried in the order textLineBasePropertyIds() gives, and the
    // first that accepts the tag wins. A value read this way is marked unstyled, so the style no
    // longer overrides it.
    for (Pid pid : TextLineBase::textLineBasePropertyIds()) {
        if (readProperty(l, tag, e, ctx, pid)) {
            l->setPropertyFlags(pid, PropertyFlags::UNSTYLED);
            return true;
        }
    }
    // The rest of the line's style list, which the writer puts out after the text-line block.
    if (readStyledProperty(l, tag, e, ctx)) {
        return true;
    }
    // Then the line, spanner and item properties are tried in turn.
    return readProperties(static_cast<SLine*>(l), e, ctx);
}

void TRead::read(TextLineBase* l, XmlReader& e, ReadContext& ctx)
{
    tlineRegisterOldId(l, e, ctx);
    // Segments the line already has are erased first, so the file's Segment tags are not appended
    // to them.
    l->eraseSpannerSegments();
    tlineReadTextLineKind(l, e, ctx);
}

void TRead::read(Hairpin* h, XmlReader& e, ReadContext& ctx)
{
    h->eraseSpannerSegments();
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "subtype") {
            const int type = e.readInt();
            // Only the four values 0 to 3 are taken; 5 or -1 gives a crescendo hairpin.
            h->setHairpinType(type >= 0 && type <= 3 ? static_cast<HairpinType>(type) : HairpinType::CRESC_HAIRPIN);
        } else if (readStyledProperty(h, tag, e, ctx)) {
        } else if (tag == "veloChange") {
            h->setVeloChange(e.readInt());
        } else if (tag == "useTextLine" && ctx.linksByLocation()) {
            // Older files marked a hairpin drawn as a line: the kind of hairpin tells it now.
            e.skipCurrentElement();
            // The conversion reads the type set so far, so it takes effect only when subtype comes
            // before useTextLine in the file. Other hairpin types are left as they are.
            if (h->hairpinType() == HairpinType::CRESC_HAIRPIN) {
                h->setHairpinType(HairpinType::CRESC_LINE);
            } else if (h->hairpinType() == HairpinType::DIM_HAIRPIN) {
                h->setHairpinType(HairpinType::DIM_LINE);
            }
        } else if (tag == "veloChangeMethod") {
            // An unknown method name gives NORMAL.
            h->setVeloChangeMethod(TConv::fromXml(e.readAsciiText(), ChangeMethod::NORMAL));
        } else if (tag == "hairpinCircledTip") {
            h->setHairpinCircledTip(e.readInt() != 0);
        } else if (tag == "singleNoteDynamics") {
            h->setSingleNoteDynamics(e.readInt() != 0);
        } else if (tag == "dynType" && ctx.linksByLocation() && ctx.tvxVersion() <= 439) {
            // Versions up to 439 stored the dynamic range as a number, which the 2.06 reader's
            // mapping turns into the voice assignment.
            h->setProperty(Pid::VOICE_ASSIGNMENT, read206::Read206::readDynamicRange(e.readInt()));
        } else if (readProperty(h, tag, e, ctx, Pid::VOICE_ASSIGNMENT)
                   || readProperty(h, tag, e, ctx, Pid::DIRECTION)
                   || readProperty(h, tag, e, ctx, Pid::CENTER_BETWEEN_STAVES)
                   || readProperty(h, tag, e, ctx, Pid::SNAP_BEFORE)
                   || readProperty(h, tag, e, ctx, Pid::SNAP_AFTER)) {
        } else if (!readProperties(static_cast<TextLineBase*>(h), e, ctx)) {
            // A tag that none of the hairpin, text-line, line, spanner or item readers takes is
            // reported.
            e.unknown();
        }
    }
    // The text positions are derived first and styleChanged() runs last, so styled properties are
    // pulled again from the style once the hairpin type and flags are known.
    tlineTextPositionStep(h, ctx);
    h->styleChanged();
}

void TRead::read(Ottava* o, XmlReader& e, ReadContext& ctx)
{
    tlineRegisterOldId(o, e, ctx);
    o->eraseSpannerSegments();
    while (e.readNextStartElement()) {
        if (!readProperties(o, e, ctx)) {
            e.unknown();
        }
    }
    tlineTextPositionStep(o, ctx);
    // An 8va ottava whose numbers-only flag equals its default skips styleChanged(); any other
    // type, or a changed flag, re-applies the styles.
    if (o->ottavaType() != OttavaType::OTTAVA_8VA || o->numbersOnly() != o->propertyDefault(Pid::NUMBERS_ONLY).value<bool>()) {
        o->styleChanged();
    }
}

bool TRead::readProperties(Ottava* o, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    if (tag == "subtype") {
        const String s = e.readText();
        bool ok = false;
        const int idx = s.toInt(&ok);
        if (ok) {
            // Out-of-range numbers fall back to the first type rather than index past the table.
            int type = idx & 0xff;
            // In files before version 115 read as format 4.00, 3 - type turns 1 into 2 and 2 into
            // 1; every other number is kept.
            if (ctx.isFormat400() && ctx.tvxVersion() < 115 && (type == 1 || type == 2)) {
                // The oldest files numbered the two octave-below kinds the other way round.
                type = 3 - type;
            }
            o->setOttavaType(type < static_cast<int>(Ottava::ottavaDefault.size()) ? OttavaType(type) : OttavaType::OTTAVA_8VA);
        } else {
            // A non-numeric subtype is a type name. The default is set first, so a name that
            // matches no table entry leaves OTTAVA_8VA.
            o->setOttavaType(OttavaType::OTTAVA_8VA);
            for (const Ottava::OttavaDefault& d : Ottava::ottavaDefault) {
                if (s == String::fromAscii(d.name)) {
                    o->setOttavaType(d.type);
                    break;
                }
            }
        }
        return true;
    }
    // Styled ottava properties are tried before the text-line chain; a tag that neither takes
    // returns false to the caller.
    if (readStyledProperty(o, tag, e, ctx)) {
        return true;
    }
    return readProperties(static_cast<TextLineBase*>(o), e, ctx);
}

void TRead::read(Pedal* p, XmlReader& e, ReadContext& ctx)
{
    tlineRegisterOldId(p, e, ctx);
    const bool v400 = ctx.isFormat400();
    // One flag per text, in the order begin, continue, end, recording whether the file wrote that
    // text at all. The tag itself is still read by the chain below.
    bool hasText[3] = { false, false, false };
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "beginText") {
            hasText[0] = true;
        } else if (tag == "continueText") {
            hasText[1] = true;
        } else if (tag == "endText") {
            hasText[2] = true;
        }
        if (readStyledProperty(p, tag, e, ctx)) {
        } else if (tag == "lineVisible" && !v400) {
            // For files not in format 4.00, reading lineVisible also resets the end text to its
            // default.
            readProperty(p, e, ctx, Pid::LINE_VISIBLE);
            p->resetProperty(Pid::END_TEXT);
        } else if (tag == "beginHookType" && !v400) {
            readProperty(p, e, ctx, Pid::BEGIN_HOOK_TYPE);
            // A begin hook other than NONE clears the begin and continue texts.
            if (p->beginHookType() != HookType::NONE) {
                p->setBeginText(String());
                p->setContinueText(String());
            }
        } else if (!readProperties(static_cast<TextLineBase*>(p), e, ctx)) {
            e.unknown();
        }
    }
    // The text rule applies to format 4.00 files. It also applies to files read by location up to
    // version 419, as long as they are not being pasted.
    if (v400 || (ctx.linksByLocation() && ctx.tvxVersion() <= 419 && !ctx.pasteMode())) {
        // Pedal texts of these files did not follow the style: a text the file left out is none,
        // one equal to the default follows the style again.
        static const Pid textPids[3] = { Pid::BEGIN_TEXT, Pid::CONTINUE_TEXT, Pid::END_TEXT };
        for (int i = 0; i < 3; ++i) {
            const Pid pid = textPids[i];
            // For example, take a file with beginText but no endText. The end text becomes empty
            // and unstyled, while a begin text equal to its default becomes styled again.
            if (!hasText[i]) {
                p->setProperty(pid, String());
                p->setPropertyFlags(pid, PropertyFlags::UNSTYLED);
            } else if (p->getProperty(pid) == p->propertyDefault(pid)) {
                p->setPropertyFlags(pid, PropertyFlags::STYLED);
            }
        }
    }
    if (ctx.tvxVersion() < 470) {
        tlineTextPositionStep(p, ctx);
        // A pedal whose end text is the star text gets the rosette end hook. This applies only
        // before version 470, and only to files not read by location.
        if (!ctx.linksByLocation() && p->endText() == String::fromAscii(Pedal::STAR_SYMBOL)) {
            p->setEndHookType(HookType::ROSETTE);
        }
    }
}

void TRead::read(Trill* t, XmlReader& e, ReadContext& ctx)
{
    t->eraseSpannerSegments();
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "subtype") {
            t->setTrillType(TConv::fromXml(e.readAsciiText(), TrillType::TRILL_LINE));
        } else if (tag == "Ornament") {
            if (!t->ornament()) {
                // Setting the type makes the trill's ornament when it has none.
                t->setTrillType(t->trillType());
            }
            Ornament* ornament = t->ornament();
            // If setting the type still made no ornament, the stored ornament is skipped whole, so
            // its children are not read as trill tags.
            if (!ornament) {
                LOGD() << "trill without an ornament, stored ornament skipped";
                e.skipCurrentElement();
                continue;
            }
            // The symbol follows from the trill type as read so far and is set before the
            // ornament's own tags, so a subtype inside the Ornament element can still replace it.
            ornament->setSymId(Ornament::fromTrillType(t->trillType()));
            while (e.readNextStartElement()) {
                if (!readProperties(ornament, e, ctx)) {
                    e.unknown();
                }
            }
            // The ornament takes the trill's track after its tags, replacing any track it read.
            ornament->setTrack(t->track());
        } else if (tag == "Accidental") {
            Accidental* acc = Factory::createAccidental(t);
            read(acc, e, ctx);
            acc->setParent(t);
            // The new accidental replaces any earlier one, which is deleted, so a second
            // Accidental tag still leaves one accidental. The ornament, if any, is handed the same
            // accidental through setTrillOldCompatAccidental.
            delete t->accidental();
            t->setAccidental(acc);
            if (t->ornament()) {
                t->ornament()->setTrillOldCompatAccidental(acc);
            }
        } else if (readProperty(t, tag, e, ctx, Pid::ORNAMENT_STYLE)) {
        } else if (!readProperties(static_cast<SLine*>(t), e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(Vibrato* v, XmlReader& e, ReadContext& ctx)
{
    v->eraseSpannerSegments();
    while (e.readNextStartElement()) {
        if (e.name() == "subtype") {
            // An unknown vibrato type name gives GUITAR_VIBRATO.
            v->setVibratoType(TConv::fromXml(e.readAsciiText(), VibratoType::GUITAR_VIBRATO));
        } else if (!readProperties(static_cast<SLine*>(v), e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(Volta* v, XmlReader& e, ReadContext& ctx)
{
    v->eraseSpannerSegments();
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "endings") {
            // Parts are split on commas, with empty parts dropped and each part trimmed. "1, 2"
            // gives {1, 2} and "1,,3" gives {1, 3}, while "1,a" stops at the bad part and gives no
            // endings at all.
            const StringList parts = e.readText().split(u',', SplitBehavior::SkipEmptyParts);
            std::vector<int> endings;
            bool allNumbers = true;
            for (const String& part : parts) {
                bool ok = false;
                const int n = part.trimmed().toInt(&ok);
                if (!ok) {
                    allNumbers = false;
                    break;
                }
                endings.push_back(n);
            }
            v->setEndings(allNumbers ? endings : std::vector<int>());
        } else if (readStyledProperty(v, tag, e, ctx)) {
        } else if (!readProperties(v, e, ctx)) {
            e.unknown();
        }
    }
    tlineTextPositionStep(v, ctx);
}

bool TRead::readProperties(Volta* v, XmlReader& e, ReadContext& ctx)
{
    // A tag the chain does not take returns false with no anchor check. The check then runs after
    // each accepted tag, so an anchor tag anywhere in the element is overridden.
    if (!readProperties(static_cast<TextLineBase*>(v), e, ctx)) {
        return false;
    }
    // A volta belongs to its measures, whatever the file says.
    if (v->anchor() != Spanner::Anchor::MEASURE) {
        LOGW("Correcting volta anchor type from %d to %d", static_cast<int>(v->anchor()),
             static_cast<int>(Spanner::Anchor::MEASURE));
        v->setAnchor(Spanner::Anchor::MEASURE);
    }
    return true;
}

namespace {
// Shared reader of let ring, palm mute and gradual tempo change. A line width read from the file
// is marked unstyled. tempoTags adds the tempo-change tags, which the other two kinds pass on to
// the text-line chain.
template<typename T>
void tlineReadWithLineWidth(T* l, XmlReader& e, ReadContext& ctx, bool tempoTags)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (TRead::readProperty(l, tag, e, ctx, Pid::LINE_WIDTH)) {
            l->setPropertyFlags(Pid::LINE_WIDTH, PropertyFlags::UNSTYLED);
        } else if (tempoTags && tag == "tempoChangeFactor") {
            // The factor goes through the shared playback-factor check with false as its last
            // argument, and is set without marking it unstyled.
            l->setProperty(Pid::TEMPO_CHANGE_FACTOR, rw::playbackFactorFromFile(e.readDouble(), "tempo change factor", false));
        } else if (tempoTags
                   && (TRead::readProperty(l, tag, e, ctx, Pid::TEMPO_CHANGE_TYPE)
                       || TRead::readProperty(l, tag, e, ctx, Pid::TEMPO_EASING_METHOD)
                       || TRead::readProperty(l, tag, e, ctx, Pid::SNAP_AFTER)
                       || TRead::readProperty(l, tag, e, ctx, Pid::TEMPO_ALIGN_RIGHT_OF_REHEARSAL_MARK))) {
        } else if (!TRead::readProperties(static_cast<TextLineBase*>(l), e, ctx)) {
            e.unknown();
        }
    }
    // Text positions are derived once the last tag is read.
    tlineTextPositionStep(l, ctx);
}
}

void TRead::read(LetRing* r, XmlReader& e, ReadContext& ctx)
{
    tlineRegisterOldId(r, e, ctx);
    tlineReadWithLineWidth(r, e, ctx, false);
}

void TRead::read(PalmMute* p, XmlReader& e, ReadContext& ctx)
{
    tlineRegisterOldId(p, e, ctx);
    tlineReadWithLineWidth(p, e, ctx, false);
}

void TRead::read(GradualTempoChange* c, XmlReader& e, ReadContext& ctx)
{
    // Gradual tempo changes do not register an old id.
    tlineReadWithLineWidth(c, e, ctx, true);
}

void TRead::read(TextLine* l, XmlReader& e, ReadContext& ctx)
{
    tlineRegisterOldId(l, e, ctx);
    // Only an attribute value of exactly 1 makes a system line; a missing attribute reads 0.
    l->setSystemFlag(e.intAttribute("system", 0) == 1);
    // The style is initialised after the system flag is set and before the tags, so every property
    // the file gives is applied over it.
    l->initStyle();
    l->eraseSpannerSegments();
    tlineReadTextLineKind(l, e, ctx);
}

void TRead::read(NoteLine* l, XmlReader& e, ReadContext& ctx)
{
    tlineRegisterOldId(l, e, ctx);
    l->eraseSpannerSegments();
    while (e.readNextStartElement()) {
        if (e.name() == "noteLinePlacement") {
            // Only the two placements there are: a foreign number keeps the default.
            const int placement = e.readInt();
            if (placement == int(NoteLineEndPlacement::LEFT_EDGE) || placement == int(NoteLineEndPlacement::OFFSET_ENDS)) {
                l->setProperty(Pid::NOTE_LINE_PLACEMENT, PropertyValue(NoteLineEndPlacement(placement)));
            }
        } else if (!readProperties(static_cast<TextLineBase*>(l), e, ctx)) {
            e.unknown();
        }
    }
    tlineTextPositionStep(l, ctx);
}

void TRead::read(Rasgueado* r, XmlReader& e, ReadContext& ctx)
{
    tlineRegisterOldId(r, e, ctx);
    r->eraseSpannerSegments();
    tlineReadTextLineKind(r, e, ctx);
}

void TRead::read(Glissando* g, XmlReader& e, ReadContext& ctx)
{
    tlineRegisterOldId(g, e, ctx);
    g->eraseSpannerSegments();

    Score* score = g->score();
    const size_t track = ctx.track();
    // The staff index is the track divided by kVoices: track 9 with a kVoices of 4 gives staff 2.
    // A track of nidx, or a staff past the score's count, leaves the harp flag unset.
    const size_t staffIdx = track == orva::nidx ? orva::nidx : track / kVoices;
    if (score && staffIdx < score->nstaves()) {
        const Staff* staff = score->staff(staffIdx);
        if (staff && staff->part()) {
            // The glissando counts as a harp glissando when its part's instrument at the
            // glissando's tick has the id "harp".
            g->setIsHarpGliss(staff->part()->instrumentId(g->tick()) == u"harp");
        }
    }
    // The style is reset after the harp flag is set, as it is again when a pasted isHarpGliss
    // changes the flag.
    g->resetProperty(Pid::GLISSANDO_STYLE);

    const bool v400 = ctx.isFormat400();
    if (v400) {
        // Format 4.00 shows the text only when the file gives one.
        g->setShowText(false);
    }
    // Records whether the file gave a text at all; the tag is still read through GLISS_TEXT just
    // below.
    bool hasText = false;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "text") {
            hasText = true;
            if (v400) {
                g->setShowText(true);
            }
        }
        if (readProperty(g, tag, e, ctx, Pid::GLISS_TEXT)) {
        } else if (v400 && tag == "subtype") {
            g->setGlissandoType(TConv::fromXml(e.readAsciiText(), GlissandoType::STRAIGHT));
        } else if (v400 && readProperty(g, tag, e, ctx, Pid::GLISSANDO_STYLE)) {
        } else if (v400 && (tag == "isHarpGliss" || tag == "glissandoShift")) {
            // In format 4.00 these two tags are reported unknown instead of read.
            e.unknown();
        } else if (tag == "easeInSpin") {
            g->setProperty(Pid::EASE_IN_SPIN, e.readInt());
        } else if (tag == "easeOutSpin") {
            g->setProperty(Pid::EASE_OUT_SPIN, e.readInt());
        } else if (ctx.pasteMode() && tag == "isHarpGliss") {
            g->setIsHarpGliss(e.readInt() != 0);
            g->resetProperty(Pid::GLISSANDO_STYLE);
        } else if (tag == "glissandoShift") {
            g->setProperty(Pid::GLISSANDO_SHIFT, e.readInt() != 0);
        } else if (readStyledProperty(g, tag, e, ctx)) {
        } else if (!readProperties(static_cast<SLine*>(g), e, ctx)) {
            e.unknown();
        }
    }
    // Only non-4.00 files read by location, up to version 449, lose the text this way. In format
    // 4.00, showText was already set from the text tag.
    if (!v400 && ctx.linksByLocation() && ctx.tvxVersion() <= 449 && !hasText) {
        // Before 4.50 a glissando without a text of its own showed none.
        g->setShowText(false);
    }
}

void TRead::read(GuitarBend* b, XmlReader& e, ReadContext& ctx)
{
    b->eraseSpannerSegments();
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "guitarBendType") {
            // Values outside BEND to SCOOP give BEND, with the label used for the warning.
            b->setBendType(rw::enumFromFile(e.readInt(), GuitarBendType::BEND, GuitarBendType::SCOOP, GuitarBendType::BEND,
                                            "guitar bend type"));
        } else if (tag == "GuitarBendHold") {
            // Layout moves the hold line to the right notes; its stored segments keep the
            // user's offsets.
            GuitarBendHold* hold = new GuitarBendHold(b);
            // The hold line is created with the bend as its parent and read in full before it is
            // given to the bend.
            read(hold, e, ctx);
            b->setHoldLine(hold);
        } else if (readProperty(b, tag, e, ctx, Pid::DIRECTION)
                   || readProperty(b, tag, e, ctx, Pid::BEND_SHOW_HOLD_LINE)
                   || readProperty(b, tag, e, ctx, Pid::BEND_START_TIME_FACTOR)
                   || readProperty(b, tag, e, ctx, Pid::BEND_TARGET_TIME_FACTOR)
                   || readProperty(b, tag, e, ctx, Pid::BEND_END_TIME_FACTOR)
                   || readProperty(b, tag, e, ctx, Pid::GUITAR_DIVE_TAB_POS)
                   || readProperty(b, tag, e, ctx, Pid::GUITAR_BEND_AMOUNT)
                   || readProperty(b, tag, e, ctx, Pid::GUITAR_DIP_TREMOLO_LINE)
                   || readProperty(b, tag, e, ctx, Pid::GUITAR_DIVE_IS_SLACK)) {
        } else if (readStyledProperty(b, tag, e, ctx)) {
        } else if (!readProperties(static_cast<SLine*>(b), e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(GuitarBendHold* h, XmlReader& e, ReadContext& ctx)
{
    h->eraseSpannerSegments();
    while (e.readNextStartElement()) {
        if (!readProperties(static_cast<SLine*>(h), e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(LyricsLine* l, XmlReader& e, ReadContext& ctx)
{
    // A lyrics line has no tags of its own and registers no old id; everything goes through the
    // line chain.
    tlineReadLineKind(l, e, ctx);
}

void TRead::read(PartialLyricsLine* l, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "isEndMelisma") {
            // Any nonzero integer marks the line as the end of a melisma.
            l->setIsEndMelisma(e.readInt() != 0);
        } else if (readProperty(l, tag, e, ctx, Pid::NO)) {
        } else if (!readProperties(static_cast<SLine*>(l), e, ctx)) {
            e.unknown();
        }
    }
}
}
