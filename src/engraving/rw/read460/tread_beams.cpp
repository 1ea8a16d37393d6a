// Readers of beams, tuplets, tremolos, arpeggios, chord brackets, chord lines and parentheses.

#include "tread.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordbracket.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/text.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/tuplet.h"
#include "engraving/rw/compat/tremolocompat.h"
#include "engraving/rw/read460/readcontext.h"
#include "engraving/rw/readlimits.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
double tbeamFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// The user positions of one beam fragment land in the slot of the direction read so far.
void tbeamReadFragment(XmlReader& e, BeamBase* b, double py1[2], double py2[2])
{
    // Slot 1 holds an up beam and slot 0 any other direction. The direction the beam has when the
    // Fragment element is reached picks the slot, so a direction read later does not move an
    // earlier fragment.
    const int idx = b->direction() == DirectionV::UP ? 1 : 0;
    // The beam counts as user-modified as soon as a fragment appears, even one with no y1 or y2
    // child.
    b->setUserModified(true);
    const double sp = b->spatium();
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "y1") {
            // File values are in spatium units: y1 of 2.5 with a spatium of 5 stores 12.5.
            py1[idx] = e.readDouble() * sp;
        } else if (tag == "y2") {
            py2[idx] = e.readDouble() * sp;
        } else {
            e.unknown();
        }
    }
}
}

void TRead::read(Beam* b, XmlReader& e, ReadContext& ctx)
{
    const bool v400 = ctx.isFormat400();
    if (v400 && ctx.tvxVersion() <= 300) {
        // The oldest files join chords to their beam by this id.
        b->setId(e.intAttribute("id"));
    }
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        // Each successful readProperty or readStyledProperty has already consumed the element, so
        // the empty bodies only end the chain.
        if (readProperty(b, tag, e, ctx, Pid::STEM_DIRECTION)) {
        } else if (readStyledProperty(b, tag, e, ctx)) {
        } else if (tag == "l1" || tag == "l2") {
            // l1 and l2 are skipped in every format.
            e.skipCurrentElement();
        } else if (v400 && (tag == "y1" || tag == "y2" || tag == "subtype" || tag == "distribute")) {
            // Obsolete beam settings of the older formats.
            e.skipCurrentElement();
        } else if (tag == "growLeft") {
            // The grow factors are stored as read, without spatium scaling.
            b->setGrowLeft(e.readDouble());
        } else if (tag == "growRight") {
            b->setGrowRight(e.readDouble());
        } else if (tag == "Fragment") {
            // Each Fragment element appends one more fragment, in file order.
            BeamFragment* f = new BeamFragment();
            tbeamReadFragment(e, b, f->py1, f->py2);
            b->beamFragments().push_back(f);
        } else if (!v400 && readProperty(b, tag, e, ctx, Pid::CROSS_STAFF_MOVE)) {
        } else if (!readItemProperties(b, e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(Tuplet* t, XmlReader& e, ReadContext& ctx)
{
    t->setId(e.intAttribute("id", 0));

    // This tracks the most recent Number element, so later bold/italic/underline/strike tags act
    // on it.
    Text* number = nullptr;
    // Wide enough for a sign change of the lowest int; bounded once all is read.
    int64_t actualNotes = 0;
    // A missing normalNotes leaves a denominator of 1, never 0.
    int64_t normalNotes = 1;
    // Once either count is out of range, this stays false.
    bool ratioInRange = true;
    TDuration baseLen(DurationType::V_INVALID);
    // The score's style spatium is preferred when a score exists. Otherwise the tuplet's own
    // spatium is used.
    const double sp = ctx.score() ? ctx.score()->style().spatium() : t->spatium();

    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (readStyledProperty(t, tag, e, ctx)) {
        } else if (tag == "p1" || tag == "p2") {
            const PointF p = e.readPoint();
            // User points are stored in spatium units. A non-finite product, such as an overflow
            // to infinity, becomes 0.
            const PointF v(tbeamFinite(p.x() * sp), tbeamFinite(p.y() * sp));
            if (tag == "p1") {
                t->setUserP1(v);
            } else {
                t->setUserP2(v);
            }
        } else if (tag == "actualNotes") {
            actualNotes = e.readInt();
            ratioInRange = rw::isTupletNotesInRange(actualNotes) && ratioInRange;
        } else if (tag == "normalNotes") {
            const int n = e.readInt();
            ratioInRange = rw::isTupletNotesInRange(n) && ratioInRange;
            // A negative normalNotes moves its sign onto actualNotes: 3 then -2 gives -3 and 2.
            // This holds only when actualNotes came first, because a later actualNotes overwrites
            // the value.
            if (n < 0) {
                actualNotes = -actualNotes;
            }
            normalNotes = std::abs(int64_t(n));
        } else if (tag == "baseNote") {
            baseLen = TDuration(TConv::fromXml(e.readAsciiText(), DurationType::V_INVALID));
        } else if (tag == "baseDots") {
            // Dots apply to the base length held so far, so dots read before baseNote are replaced
            // along with it.
            baseLen.setDots(e.readInt());
        } else if (tag == "Number") {
            // The number is reset to the tuplet defaults before its own element is read, so
            // anything the file omits keeps the tuplet's values.
            number = Factory::createText(t, TextStyleType::TUPLET);
            number->setFlag(ElementFlag::COMPOSITION, true);
            number->setParent(t);
            Tuplet::resetNumberProperty(number);
            read(number, e, ctx);
            // Visibility, color and track come from the tuplet after reading, so they override
            // whatever the Number element held.
            number->setVisible(t->visible());
            number->setColor(t->color());
            number->setTrack(t->track());
            // The tuplet takes the number's styled or unstyled flags for its font and position
            // properties.
            for (Pid p : { Pid::FAMILY, Pid::FONT_SIZE, Pid::FONT_STYLE, Pid::ALIGN, Pid::POSITION }) {
                t->setPropertyFlags(p, number->propertyFlags(p));
            }
            // The number's font and alignment follow it in the file and are the number's: it
            // must be the tuplet's before they are read. A later number replaces this one.
            t->setNumber(number);
        } else if (tag == "bold" || tag == "italic" || tag == "underline" || tag == "strike") {
            const bool on = e.readInt() != 0;
            if (number) {
                // Each tag toggles one bit: with bold set (1), italic on gives 3, and strike off
                // leaves 3.
                const int bit = tag == "bold" ? 1 : tag == "italic" ? 2 : tag == "underline" ? 4 : 8;
                int fs = static_cast<int>(number->fontStyle());
                fs = on ? (fs | bit) : (fs & ~bit);
                number->setFontStyle(FontStyle(fs));
            }
            // The tuplet's font style becomes unstyled even when no number has been read yet.
            if (t->propertyFlags(Pid::FONT_STYLE) == PropertyFlags::STYLED) {
                t->setPropertyFlags(Pid::FONT_STYLE, PropertyFlags::UNSTYLED);
            }
        } else if (!readItemProperties(t, e, ctx)) {
            e.unknown();
        }
    }

    // An out-of-range count in either tag discards both counts together.
    if (!ratioInRange) {
        // No ratio: the voice reader keeps the members without the tuplet.
        actualNotes = 0;
        normalNotes = 1;
    }
    // The counts are narrowed to int only after the range check above.
    t->setRatio(Fraction(int(actualNotes), int(normalNotes)));
    t->setBaseLen(baseLen);
    if (baseLen.isValid() && normalNotes != 0) {
        // The length is baseLen times normalNotes: an eighth (1/8) with 2 normal notes gives 2/8,
        // reduced to 1/4.
        t->setTicks((baseLen.fraction() * int(normalNotes)).reduced());
    } else {
        // Without a base note or with no normal notes the tuplet has no length; the voice
        // reader drops such a tuplet and keeps its members.
        t->setTicks(Fraction(0, 1));
    }
}

void TRead::read(compat::TremoloCompat* tc, XmlReader& e, ReadContext& ctx)
{
    // A typed element (current files) names its own kind; only the old "Tremolo"
    // element decides the kind by its subtype.
    const bool typed = tc->single || tc->two;
    // This stays true only while the first child element is being handled.
    bool first = true;
    // Format 4.00 always yields a tremolo: an eighth single-chord one unless a subtype says
    // otherwise; each subtype makes a new tremolo of its kind.
    const bool v400 = ctx.isFormat400() && !typed;
    // The caller must ensure tc->parent is non-null, because the new tremolo takes the parent's
    // track.
    auto makeR8 = [tc]() {
        tc->single = Factory::createTremoloSingleChord(tc->parent);
        tc->single->setTrack(tc->parent->track());
        tc->single->setTremoloType(TremoloType::R8);
    };

    // When both kinds exist, the two-chord tremolo receives the properties.
    auto tremolo = [tc]() -> EngravingItem* {
        if (tc->two) {
            return tc->two;
        }
        return tc->single;
    };

    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        const bool wasFirst = first;
        first = false;

        if (tag == "subtype") {
            const TremoloType type = TConv::fromXml(e.readAsciiText(), TremoloType::INVALID_TREMOLO);
            // Tremolo types from C8 onward are treated as two-chord types and those before it as
            // single-chord.
            const bool twoChord = static_cast<int>(type) >= static_cast<int>(TremoloType::C8);
            // In untyped 4.00 files each subtype deletes the earlier tremolo of the same kind and
            // makes a fresh one. A single-chord and a two-chord tremolo can then both exist.
            if (v400 && tc->parent) {
                // The record keeps only the tremolo made last.
                if (twoChord) {
                    delete tc->two;
                    tc->two = Factory::createTremoloTwoChord(tc->parent);
                    tc->two->setTrack(tc->parent->track());
                    tc->two->setTremoloType(type);
                } else {
                    delete tc->single;
                    tc->single = Factory::createTremoloSingleChord(tc->parent);
                    tc->single->setTrack(tc->parent->track());
                    tc->single->setTremoloType(type);
                }
                continue;
            }
            if (twoChord) {
                if (!tc->two) {
                    // A typed tremolo never switches kind, and without a parent nothing can be
                    // created, so a mismatched subtype is only logged.
                    if (typed || !tc->parent) {
                        LOGD() << "two-chord tremolo type in a tremolo of another kind, ignored";
                        continue;
                    }
                    tc->two = Factory::createTremoloTwoChord(tc->parent);
                    tc->two->setTrack(tc->parent->track());
                }
                // A subtype matching an existing tremolo only changes its type.
                tc->two->setTremoloType(type);
            } else {
                if (!tc->single) {
                    if (typed || !tc->parent) {
                        LOGD() << "single-chord tremolo type in a tremolo of another kind, ignored";
                        continue;
                    }
                    tc->single = Factory::createTremoloSingleChord(tc->parent);
                    tc->single->setTrack(tc->parent->track());
                }
                tc->single->setTremoloType(type);
            }
            continue;
        }

        // An old tremolo whose first child is no subtype is an eighth single-chord tremolo,
        // so its properties have an item to land on.
        if (wasFirst && !v400 && !tremolo() && tc->parent) {
            makeR8();
        }

        if (tag == "play") {
            EngravingItem* t = tremolo();
            if (t) {
                // Any non-zero integer turns playback on.
                t->setProperty(Pid::PLAY, e.readInt() != 0);
            } else {
                LOGE() << "UNREACHABLE was reached";
                e.skipCurrentElement();
            }
        } else if (tag == "Fragment") {
            if (tc->two) {
                // Both slots start at 0 and are applied together, so the slot the fragment did not
                // fill is reset to 0.
                double py1[2] = { 0.0, 0.0 };
                double py2[2] = { 0.0, 0.0 };
                tbeamReadFragment(e, tc->two, py1, py2);
                for (int i = 0; i < 2; ++i) {
                    tc->two->setUserPy(i, py1[i], py2[i]);
                }
            } else {
                LOGE() << "UNREACHABLE was reached";
                e.skipCurrentElement();
            }
        } else if (tag == "strokeStyle") {
            if (tc->two) {
                tc->two->setProperty(Pid::STROKE_STYLE, e.readInt());
                // The stroke style is marked unstyled so that style values do not replace the
                // file's value.
                tc->two->setPropertyFlags(Pid::STROKE_STYLE, PropertyFlags::UNSTYLED);
            } else {
                LOGE() << "UNREACHABLE was reached";
                e.skipCurrentElement();
            }
        } else {
            // In 4.00 files a property before any subtype creates the default eighth single-chord
            // tremolo to receive it.
            if (v400 && !tremolo() && tc->parent) {
                makeR8();
            }
            EngravingItem* t = tremolo();
            if (!t) {
                LOGD() << "tremolo property without a tremolo, skipped";
                e.skipCurrentElement();
            } else if (!readStyledProperty(t, tag, e, ctx) && !readItemProperties(t, e, ctx)) {
                e.unknown();
            }
        }
    }
    // An untyped 4.00 tremolo with a parent always ends with at least one tremolo, even when the
    // element was empty.
    if (v400 && !tremolo() && tc->parent) {
        makeR8();
    }
}

void TRead::read(TremoloSingleChord* t, XmlReader& e, ReadContext& ctx)
{
    // Wrapping the item makes the shared reader treat it as typed, so subtypes of the other kind
    // are ignored.
    compat::TremoloCompat tc;
    tc.single = t;
    read(&tc, e, ctx);
}

void TRead::read(TremoloTwoChord* t, XmlReader& e, ReadContext& ctx)
{
    compat::TremoloCompat tc;
    tc.two = t;
    read(&tc, e, ctx);
}

void TRead::read(Arpeggio* a, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (e.name() == "subtype") {
            // An unknown subtype falls back to a normal arpeggio.
            a->setArpeggioType(TConv::fromXml(e.readAsciiText(), ArpeggioType::NORMAL));
        } else if (!readProperties(a, e, ctx)) {
            e.unknown();
        }
    }
}

namespace {
// The spatium the writer divided by: that of the arpeggio's staff where it stands. While the
// chord is read it is not placed yet, and a staff type change before it may size the staff.
double tbeamArpeggioSpatium(const Arpeggio* a, ReadContext& ctx)
{
    // Without a staff index, or with no staff in the context, the arpeggio's own spatium is used.
    const Staff* st = a->staffIdx() != nidx ? ctx.staff(a->staffIdx()) : nullptr;
    return st ? st->spatium(ctx.tick()) : a->spatium();
}
}

bool TRead::readProperties(Arpeggio* a, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    if (tag == "userLen1") {
        // User lengths are in spatium units of the staff at the current tick.
        a->setUserLen1(e.readDouble() * tbeamArpeggioSpatium(a, ctx));
    } else if (tag == "userLen2") {
        a->setUserLen2(e.readDouble() * tbeamArpeggioSpatium(a, ctx));
    } else if (tag == "span") {
        // Before version 4.20 the span counted staves, not tracks.
        const int64_t span = e.readInt();
        const bool countsStaves = ctx.isFormat400() || (ctx.linksByLocation() && ctx.tvxVersion() < 420);
        // A staff count becomes the tracks from the arpeggio's own track to the first voice of the
        // last staff. A span of 2 staves gives 4·2−3 = 5 tracks; 1 gives 1; 0 gives −3, which is
        // clamped below.
        const int64_t tracks = countsStaves ? 4 * span - 3 : span;
        // An arpeggio spans at least its own track and at most the score's tracks (once the
        // parts made them): the attachment walks every track it spans.
        const int64_t scoreTracks = ctx.score() ? int64_t(ctx.score()->ntracks()) : 0;
        // The span is kept between 1 and the score's track count, or INT32_MAX when there is no
        // score or it has no tracks yet. For example, 100 tracks in an 8-track score become 8,
        // with a warning.
        const int64_t kept = std::clamp<int64_t>(tracks, 1, scoreTracks > 0 ? scoreTracks : INT32_MAX);
        if (kept != tracks) {
            LOGW() << "arpeggio span " << span << " out of range: " << kept << " tracks used";
        }
        a->setSpan(int(kept));
    } else if (tag == "play") {
        a->setPlayArpeggio(e.readInt() != 0);
    } else if (tag == "timeStretch") {
        a->setStretch(e.readDouble());
    } else {
        // Any other tag goes to the common item tags, which report whether they consumed it.
        return readItemProperties(a, e, ctx);
    }
    return true;
}

void TRead::read(ChordBracket* b, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        // The bracket's own hook and side properties are tried first. All other tags use the
        // arpeggio readers (user lengths, span, play, stretch).
        if (readProperty(b, tag, e, ctx, Pid::BRACKET_HOOK_LEN)
            || readProperty(b, tag, e, ctx, Pid::BRACKET_HOOK_POS)
            || readProperty(b, tag, e, ctx, Pid::BRACKET_RIGHT_SIDE)) {
            continue;
        }
        if (!readProperties(static_cast<Arpeggio*>(b), e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(ChordLine* l, XmlReader& e, ReadContext& ctx)
{
    // The path is cleared first, so a chord line without a Path element keeps an empty path and is
    // not marked modified.
    l->mutldata()->path = draw::PainterPath();
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "Path") {
            draw::PainterPath path;
            PointF curveTo;
            PointF p1;
            // The state records the curve progress. Type 2 stores the first control point (state
            // 1). The next type 3 stores the second (state 2), and the one after it ends the
            // cubic. A sequence 0, 2, 3, 3 gives a move then one cubic curve; a type 3 in state 0
            // and unknown types add nothing.
            int state = 0;
            const double sp = ctx.spatium();
            while (e.readNextStartElement()) {
                if (e.name() != "Element") {
                    e.unknown();
                    continue;
                }
                const int type = e.intAttribute("type");
                const PointF p(tbeamFinite(e.doubleAttribute("x") * sp), tbeamFinite(e.doubleAttribute("y") * sp));
                // Only the element's attributes matter; its content is skipped.
                e.skipCurrentElement();
                switch (type) {
                case 0:
                    path.moveTo(p);
                    break;
                case 1:
                    path.lineTo(p);
                    break;
                case 2:
                    curveTo = p;
                    state = 1;
                    break;
                case 3:
                    if (state == 1) {
                        p1 = p;
                        state = 2;
                    } else if (state == 2) {
                        path.cubicTo(curveTo, p1, p);
                        state = 0;
                    }
                    break;
                default:
                    break;
                }
            }
            l->mutldata()->path = path;
            l->setModified(true);
        } else if (tag == "subtype") {
            l->setChordLineType(TConv::fromXml(e.readAsciiText(), ChordLineType::NOTYPE));
        } else if (tag == "straight") {
            l->setStraight(e.readInt() != 0);
        } else if (tag == "wavy") {
            l->setWavy(e.readInt() != 0);
        } else if (tag == "play" && !ctx.isFormat400()) {
            l->setProperty(Pid::PLAY, e.readInt() != 0);
        } else if (tag == "offset" && ctx.isFormat400() && ctx.tvxVersion() < 400) {
            e.skipCurrentElement();
        } else if (tag == "lengthX") {
            l->setLengthX(e.readInt());
        } else if (tag == "lengthY") {
            l->setLengthY(e.readInt());
        } else if (!readItemProperties(l, e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(Parenthesis* p, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        // The horizontal direction is the only property specific to parentheses; everything else
        // goes to the common item tags.
        if (readProperty(p, tag, e, ctx, Pid::HORIZONTAL_DIRECTION)) {
            continue;
        }
        if (!readItemProperties(p, e, ctx)) {
            e.unknown();
        }
    }
}
}
