// Turning the selected items the other way up or round, beam modes and ottavas over the selection.

#include <cmath>
#include <unordered_set>

#include "global/log.h"

#include "engraving/dom/articulation.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/slurtie.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/tuplet.h"

namespace tes::engraving {
namespace {
PropertyFlags unstyled(const EngravingObject* o, Pid pid)
{
    // A STYLED flag is turned into UNSTYLED so the flipped value counts as set on the item. Any
    // other flag is kept as it is.
    const PropertyFlags f = o->propertyFlags(pid);
    return f == PropertyFlags::STYLED ? PropertyFlags::UNSTYLED : f;
}

PropertyValue flippedDirection(bool up)
{
    // Takes the current direction and returns the opposite explicit one.
    return PropertyValue::fromValue(up ? DirectionV::DOWN : DirectionV::UP);
}

bool isPlacedItem(ElementType t)
{
    // These item types are flipped by swapping their placement above or below and mirroring the
    // offset.
    switch (t) {
    case ElementType::MEASURE_NUMBER:
    case ElementType::BREATH:
    case ElementType::FERMATA:
    case ElementType::LYRICS:
    case ElementType::MARKER:
    case ElementType::JUMP:
    case ElementType::FINGERING:
    case ElementType::TEMPO_TEXT:
    case ElementType::STAFF_TEXT:
    case ElementType::SYSTEM_TEXT:
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::CAPO:
    case ElementType::STRING_TUNINGS:
    case ElementType::TRIPLET_FEEL:
    case ElementType::REHEARSAL_MARK:
    case ElementType::INSTRUMENT_CHANGE:
    case ElementType::FRET_DIAGRAM:
    case ElementType::HARMONY:
    case ElementType::HARP_DIAGRAM:
    case ElementType::OTTAVA:
    case ElementType::OTTAVA_SEGMENT:
    case ElementType::LET_RING:
    case ElementType::LET_RING_SEGMENT:
    case ElementType::GRADUAL_TEMPO_CHANGE:
    case ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT:
    case ElementType::VIBRATO:
    case ElementType::VIBRATO_SEGMENT:
    case ElementType::PALM_MUTE:
    case ElementType::PALM_MUTE_SEGMENT:
    case ElementType::WHAMMY_BAR:
    case ElementType::WHAMMY_BAR_SEGMENT:
    case ElementType::RASGUEADO:
    case ElementType::RASGUEADO_SEGMENT:
    case ElementType::HARMONIC_MARK:
    case ElementType::HARMONIC_MARK_SEGMENT:
    // A pick scrape is a guitar-technique line like the others and turns with them.
    case ElementType::PICK_SCRAPE:
    case ElementType::PICK_SCRAPE_SEGMENT:
    case ElementType::TEXTLINE:
    case ElementType::TEXTLINE_SEGMENT:
    case ElementType::PEDAL:
    case ElementType::PEDAL_SEGMENT:
    case ElementType::STICKING:
    case ElementType::HAMMER_ON_PULL_OFF_TEXT:
        return true;
    default:
        return false;
    }
}

// The user's offset keeps its distance from the default, mirrored to the other side.
void mirrorOffset(EngravingObject* o, double d0, double d1)
{
    if (o->isStyled(Pid::OFFSET)) {
        return;
    }
    // Example: default y d0 = -2 and user y = -3 (1 past the default). After the flip, with
    // default d1 = 2, the new y is 2-(-3+2) = 3, which is 1 past the new default. A non-finite y
    // becomes 0.
    const orva::PointF off = o->getProperty(Pid::OFFSET).value<orva::PointF>();
    const double y = std::isfinite(off.y()) ? d1 - (off.y() - d0) : 0.0;
    o->undoChangeProperty(Pid::OFFSET, orva::PointF(off.x(), y));
    if (o->isEngravingItem()) {
        static_cast<EngravingItem*>(o)->setOffsetChanged(false);
    }
}

void flipPlacement(EngravingObject* t)
{
    // The default offset is read before and after the placement change, giving the two defaults
    // that mirrorOffset measures against.
    const double d0 = t->propertyDefault(Pid::OFFSET).value<orva::PointF>().y();
    const PlacementV p = t->getProperty(Pid::PLACEMENT).value<PlacementV>();
    t->undoChangeProperty(Pid::PLACEMENT, PropertyValue::fromValue(p == PlacementV::ABOVE ? PlacementV::BELOW : PlacementV::ABOVE),
                          unstyled(t, Pid::PLACEMENT));
    const double d1 = t->propertyDefault(Pid::OFFSET).value<orva::PointF>().y();
    if (t->isSpanner()) {
        // A spanner's offsets live on its segments, so each segment is mirrored on its own.
        for (SpannerSegment* ss : static_cast<Spanner*>(t)->spannerSegments()) {
            mirrorOffset(ss, d0, d1);
        }
    } else {
        mirrorOffset(t, d0, d1);
    }
}

void flipAnchor(Articulation* a)
{
    // Anchors 0 and 1 swap. Anchor 2 becomes 1 when the articulation is up and 0 when it is not.
    // Any other value is written back unchanged.
    const int anchor = a->getProperty(Pid::ARTICULATION_ANCHOR).toInt();
    int flipped = anchor;
    if (anchor == 0) {
        flipped = 1;
    } else if (anchor == 1) {
        flipped = 0;
    } else if (anchor == 2) {
        flipped = a->up() ? 1 : 0;
    }
    a->undoChangeProperty(Pid::ARTICULATION_ANCHOR, flipped, unstyled(a, Pid::ARTICULATION_ANCHOR));
}

// Several selected items can lead to the same target, such as two notes of one chord or the
// segments of one slur. Flipping that target twice would undo the change, so FlipOnce lets each
// target be flipped only the first time it is met.
class FlipOnce
{
public:
    //! True the first time the target is met in this command.
    bool take(const EngravingObject* target) { return m_done.insert(target).second; }

private:
    std::unordered_set<const EngravingObject*> m_done;
};

void flipItem(EngravingItem* e, bool range, FlipOnce& once)
{
    // For items with voice-assignment properties, the new direction is taken from the current
    // placement: above gives down.
    if (e->hasVoiceAssignmentProperties() && once.take(e)) {
        const PlacementV p = e->getProperty(Pid::PLACEMENT).value<PlacementV>();
        e->undoChangeProperty(Pid::DIRECTION, PropertyValue::fromValue(p == PlacementV::ABOVE ? DirectionV::DOWN : DirectionV::UP));
    }
    // Stems, hooks and notes act through their chord. A beam or a two-chord tremolo takes the flip
    // instead. In a range selection those chords are skipped, which leaves the beam or tremolo to
    // be handled only when it is selected itself.
    if (e->type() == ElementType::STEM || e->type() == ElementType::HOOK || e->isNote()) {
        EngravingObject* parent = e->explicitParent();
        ON_ASSERT_FAILED(parent) {
            return;
        }
        Chord* chord = static_cast<Chord*>(parent);
        if (chord->beam()) {
            if (range) {
                return;
            }
            e = chord->beam();
        } else if (chord->tremoloTwoChord()) {
            if (range) {
                return;
            }
            e = chord->tremoloTwoChord();
        } else {
            if (once.take(chord)) {
                // A chord without layout data is treated as stem-up, so it flips to down.
                const bool up = chord->ldata() ? chord->ldata()->up : true;
                chord->undoChangeProperty(Pid::STEM_DIRECTION, flippedDirection(up));
            }
            return;
        }
    }

    switch (e->type()) {
    case ElementType::BEAM: {
        Beam* beam = static_cast<Beam*>(e);
        if (!once.take(beam)) {
            break;
        }
        if (beam->cross()) {
            // A cross-staff beam moves one staff further. When the beam does not accept that move,
            // the value wraps to minCRMove() - defaultCrossStaffIdx().
            const int move = beam->getProperty(Pid::CROSS_STAFF_MOVE).toInt() + 1;
            const int value = beam->acceptCrossStaffMove(move) ? move : beam->minCRMove() - beam->defaultCrossStaffIdx();
            static_cast<EngravingObject*>(beam)->undoChangeProperty(Pid::CROSS_STAFF_MOVE, value);
        } else {
            static_cast<EngravingObject*>(beam)->undoChangeProperty(Pid::STEM_DIRECTION, flippedDirection(beam->up()));
        }
        break;
    }
    case ElementType::TREMOLO_TWOCHORD:
        if (once.take(e)) {
            e->undoChangeProperty(Pid::STEM_DIRECTION, flippedDirection(static_cast<TremoloTwoChord*>(e)->up()));
        }
        break;
    case ElementType::SLUR_SEGMENT:
    case ElementType::TIE_SEGMENT:
    case ElementType::LAISSEZ_VIB_SEGMENT:
    case ElementType::PARTIAL_TIE_SEGMENT:
    case ElementType::HAMMER_ON_PULL_OFF_SEGMENT:
    case ElementType::TAPPING_HALF_SLUR_SEGMENT: {
        // Every kind of slur or tie segment flips the whole spanner, so all its segments change
        // together.
        SlurTie* st = static_cast<SlurTie*>(static_cast<SpannerSegment*>(e)->spanner());
        if (st && once.take(st)) {
            st->undoChangeProperty(Pid::UP, flippedDirection(st->up()));
        }
        break;
    }
    case ElementType::ARTICULATION:
    case ElementType::ORNAMENT:
    case ElementType::TAPPING:
        if (once.take(e)) {
            flipAnchor(static_cast<Articulation*>(e));
        }
        break;
    case ElementType::TRILL_SEGMENT: {
        Trill* trill = static_cast<TrillSegment*>(e)->trill();
        Articulation* orn = trill ? static_cast<Articulation*>(trill->ornament()) : nullptr;
        if (orn && once.take(orn)) {
            flipAnchor(orn);
        }
        break;
    }
    case ElementType::TUPLET:
        if (once.take(e)) {
            e->undoChangeProperty(Pid::DIRECTION, flippedDirection(static_cast<Tuplet*>(e)->isUp()), PropertyFlags::UNSTYLED);
        }
        break;
    case ElementType::NOTEDOT: {
        EngravingObject* parent = e->explicitParent();
        // A dot flips its note's dot position. The note counts as the target, so several dots of
        // one note flip it once.
        if (parent && parent->isNote() && once.take(parent)) {
            Note* n = static_cast<Note*>(parent);
            n->undoChangeProperty(Pid::DOT_POSITION, flippedDirection(n->dotIsUp()));
        }
        break;
    }
    case ElementType::GUITAR_BEND_SEGMENT: {
        GuitarBend* bend = static_cast<GuitarBendSegment*>(e)->guitarBend();
        if (bend && once.take(bend)) {
            const bool up = bend->ldata() ? bend->ldata()->up : true;
            bend->undoChangeProperty(Pid::DIRECTION, flippedDirection(up));
        }
        break;
    }
    case ElementType::CHORD_BRACKET:
        if (once.take(e)) {
            // Hook position 1 becomes 2. Every other value becomes 1.
            e->undoChangeProperty(Pid::BRACKET_HOOK_POS, e->getProperty(Pid::BRACKET_HOOK_POS).toInt() == 1 ? 2 : 1);
        }
        break;
    default:
        if (isPlacedItem(e->type())) {
            // When the placement is delegated to another object, that object is flipped and
            // tracked instead of the item.
            EngravingObject* t = e->propertyDelegate(Pid::PLACEMENT);
            t = t ? t : e;
            if (once.take(t)) {
                // Autoplace is switched on for the item as part of the flip.
                e->undoChangeProperty(Pid::AUTOPLACE, true);
                flipPlacement(t);
            }
        }
        break;
    }
}
}

namespace {
//! The selected items, or none with the error set when nothing is selected.
std::vector<EngravingItem*> flippableSelection(const Score* score)
{
    std::vector<EngravingItem*> items = score->selection().elements();
    if (items.empty()) {
        // An empty selection sets the error and returns no items, so the callers loop over
        // nothing.
        Quenor::_error = TsError::NO_FLIPPABLE_SELECTED;
        Quenor::_errorIsWarning = false;
    }
    return items;
}
}

void Score::cmdFlip()
{
    const std::vector<EngravingItem*> items = flippableSelection(this);
    FlipOnce once;
    // Whether the selection is a range decides how stems, hooks and notes of beamed or tremolo
    // chords are treated.
    const bool range = selection().isRange();
    for (EngravingItem* e : items) {
        flipItem(e, range, once);
    }
}

void Score::cmdFlipHorizontally()
{
    const std::vector<EngravingItem*> items = flippableSelection(this);
    FlipOnce once;
    for (EngravingItem* e : items) {
        if (e->type() == ElementType::CHORD_BRACKET) {
            if (once.take(e)) {
                e->undoChangeProperty(Pid::BRACKET_RIGHT_SIDE, !e->getProperty(Pid::BRACKET_RIGHT_SIDE).value<bool>());
            }
            continue;
        }
        // A hairpin segment resolves to its hairpin, so all segments of one hairpin flip it once.
        EngravingItem* h = e->type() == ElementType::HAIRPIN_SEGMENT ? static_cast<SpannerSegment*>(e)->spanner() : e;
        if (!h || h->type() != ElementType::HAIRPIN || !once.take(h)) {
            continue;
        }
        // Crescendo and diminuendo swap within the wedge and within the line kinds.
        static constexpr int kMirrored[4] = { 1, 0, 3, 2 };
        const int t = h->getProperty(Pid::HAIRPIN_TYPE).toInt();
        // Hairpin types outside 0–3 are left unchanged.
        if (t >= 0 && t < 4) {
            h->undoChangeProperty(Pid::HAIRPIN_TYPE, kMirrored[t]);
        }
    }
}

void Score::cmdSetBeamMode(BeamMode mode)
{
    for (ChordRest* cr : getSelectedChordRests()) {
        cr->undoChangeProperty(Pid::BEAM_MODE, PropertyValue::fromValue(mode), PropertyFlags::NOSTYLE);
    }
}

namespace {
Ottava* addOttavaOver(Score* score, OttavaType type, ChordRest* cr1, ChordRest* cr2)
{
    // The ottava is built on the root item's dummy and added through undoAddElement. An 8vb is
    // placed below, and styleChanged is called after the placement is set.
    Ottava* ottava = Factory::createOttava(score->rootItem()->dummy());
    ottava->setOttavaType(type);
    if (type == OttavaType::OTTAVA_8VB) {
        ottava->setPlacement(PlacementV::BELOW);
        ottava->styleChanged();
    }
    ottava->setTrack(cr1->track());
    // The ottava stays on one track. It ends where cr2 ends: its tick plus its actual duration.
    ottava->setTrack2(cr1->track());
    ottava->setTick(cr1->tick());
    ottava->setTick2(cr2->tick() + cr2->actualTicks());
    score->undoAddElement(ottava);
    return ottava;
}
}

void Score::cmdAddOttava(OttavaType type)
{
    const Selection sel = selection();
    // A list selection or a one-staff range gets a single ottava from the first to the last
    // selected chord-rest. A lone chord-rest serves as both ends. The new ottava is selected
    // unless note entry is on.
    if (!sel.isRange() || sel.staffStart() + 1 == sel.staffEnd()) {
        ChordRest* cr1 = nullptr;
        ChordRest* cr2 = nullptr;
        getSelectedStartEndChordRests(cr1, cr2);
        if (!cr1) {
            return;
        }
        Ottava* ottava = addOttavaOver(this, type, cr1, cr2 ? cr2 : cr1);
        if (!inputState().noteEntryMode()) {
            select(ottava, SelectType::SINGLE, 0);
        }
        return;
    }
    // A range over several staves gets one ottava per staff, over voice 0 from its first to its
    // last chord-rest. Staves with no chord-rest there are skipped.
    for (staff_idx_t s = sel.staffStart(); s < sel.staffEnd(); ++s) {
        ChordRest* cr1 = sel.firstChordRest(s * kVoices);
        ChordRest* cr2 = sel.lastChordRest(s * kVoices);
        if (cr1) {
            addOttavaOver(this, type, cr1, cr2 ? cr2 : cr1);
        }
    }
}
}
