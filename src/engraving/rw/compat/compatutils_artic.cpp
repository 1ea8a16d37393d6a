// Conversions of articulations, ornaments, rests, tremolo stems and lines of older files.

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

#include "global/log.h"

#include "engraving/dom/articulation.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/note.h"
#include "engraving/dom/noteline.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/system.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/textlinebase.h"

#include "compatutils.h"
#include "compatutils_p.h"

using namespace orva;

namespace tes::engraving::compat {
namespace {
double compatArticFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// The type is checked before the cast to Spanner, so a link list entry of another kind is never
// read as a spanner; null gives false.
bool compatArticIsNoteAnchoredTextLine(const EngravingObject* o)
{
    return o && o->isEngravingItem() && static_cast<const EngravingItem*>(o)->type() == ElementType::TEXTLINE
           && static_cast<const Spanner*>(o)->anchor() == Spanner::Anchor::NOTE;
}

bool compatArticIsLaissezVibArtic(const EngravingObject* o)
{
    return o && o->isEngravingItem() && static_cast<const EngravingItem*>(o)->type() == ElementType::ARTICULATION
           && static_cast<const Articulation*>(o)->hasCategory(ArticulationCategory::LAISSEZ_VIBRER);
}

// Lets splitArticulations skip a part symbol the chord already carries, so the split never adds a
// second articulation with the same symbol.
bool compatArticChordHas(const Chord* chord, SymId id)
{
    for (const Articulation* a : chord->articulations()) {
        if (a && a->symId() == id) {
            return true;
        }
    }
    return false;
}
}

// Collecting comes first and replacing second, because chord->add and chord->remove change the
// list being walked. Only the master score is scanned; the linked copies in other scores are
// reached through each articulation's link list. Items already of ornament type are skipped, so a
// second run finds nothing to do.
void CompatUtils::replaceOldWithNewOrnaments(MasterScore* score)
{
    if (!score) {
        return;
    }
    detail::CollectedSet<Articulation> collected;
    detail::forEachChord(score, [&](Chord* chord) {
        for (Articulation* a : chord->articulations()) {
            if (!a || a->type() == ElementType::ORNAMENT || !ORNAMENT_IDS.count(a->symId())) {
                continue;
            }
            for (EngravingObject* o : a->linkList()) {
                if (o && o->isEngravingItem() && static_cast<EngravingItem*>(o)->type() == ElementType::ARTICULATION) {
                    collected.insert(static_cast<Articulation*>(o));
                }
            }
        }
    });
    for (Articulation* a : collected.items()) {
        EngravingItem* parent = a->parentItem();
        // An articulation whose parent is not a chord is left in place.
        if (!parent || !parent->isChord()) {
            continue;
        }
        Chord* chord = static_cast<Chord*>(parent);
        Ornament* ornament = Factory::createOrnament(chord, true);
        ornament->setTrack(a->track());
        ornament->setSymId(a->symId());
        const PointF pos = a->pos();
        ornament->mutldata()->setPos(PointF(compatArticFinite(pos.x()), compatArticFinite(pos.y())));
        ornament->setOrnamentStyle(a->ornamentStyle());
        ornament->setDirection(a->direction());
        ornament->setPlayArticulation(a->playArticulation());
        ornament->setAutoplace(a->autoplace());
        // The ornament joins the articulation's link group before the articulation is deleted, so
        // the ornaments that replace linked copies share one group.
        detail::shareLinks(a, ornament);
        chord->add(ornament);
        // Removed from the chord before deletion so the chord holds no pointer to freed memory.
        chord->remove(a);
        delete a;
    }
}

// Every score in scoreList is walked directly, because nothing is replaced and no link lists are
// needed. Only a nonzero vertical offset is rewritten: for example (1.5, -2.0) becomes (1.5, 0.0),
// while (1.5, 0.0) is left as it is.
void CompatUtils::resetRestVerticalOffset(MasterScore* score)
{
    if (!score) {
        return;
    }
    for (Score* s : score->scoreList()) {
        detail::forEachChordRestSegment(s, [](Segment* seg) {
            for (EngravingItem* e : seg->elist()) {
                if (!e || !e->isRest()) {
                    continue;
                }
                const PointF off = e->offset();
                if (off.y() != 0.0) {
                    e->setProperty(Pid::OFFSET, PointF(compatArticFinite(off.x()), 0.0));
                }
            }
        });
    }
}

// Replaces each unlinked articulation whose symbol splits into several symbols with one
// articulation per part symbol. The work runs in two passes: the new items are built first, then
// the old ones and their linked copies are deleted.
void CompatUtils::splitArticulations(MasterScore* score)
{
    if (!score) {
        return;
    }
    detail::CollectedSet<Articulation> collected;
    detail::forEachChord(score, [&](Chord* chord) {
        for (Articulation* a : chord->articulations()) {
            if (!a || a->isLinked()) {
                continue;
            }
            // A symbol that splits into two symbols gives a size of 2 and is collected; a symbol
            // returned alone gives 1 and is skipped.
            if (tes::engraving::splitArticulations({ a->symId() }).size() > 1) {
                collected.insert(a);
            }
        }
    });
    // Build every new articulation before any old one goes: the linked copies are
    // found through the old articulations' link lists.
    for (Articulation* a : collected.items()) {
        EngravingItem* parent = a->parentItem();
        if (!parent || !parent->isChord()) {
            continue;
        }
        Chord* chord = static_cast<Chord*>(parent);
        // Each new articulation takes the old one's track, position, direction, anchor, color,
        // play flag, visibility and ornament style.
        for (SymId id : tes::engraving::splitArticulations({ a->symId() })) {
            if (compatArticChordHas(chord, id)) {
                continue;
            }
            Articulation* na = Factory::createArticulation(chord, true);
            na->setSymId(id);
            na->setTrack(a->track());
            na->setPos(a->pos());
            na->setDirection(a->direction());
            na->setAnchor(a->anchor());
            na->setColor(a->color());
            na->setPlayArticulation(a->playArticulation());
            na->setVisible(a->visible());
            na->setOrnamentStyle(a->ornamentStyle());
            // The new articulation starts a link group of its own, so the linked clones added
            // below join it.
            auto* links = new LinkedObjects();
            links->push_back(na);
            na->setLinks(links);
            chord->add(na);
            // Each other member of the old articulation's link list gets a linked clone of the new
            // articulation on its own parent. This puts the split into every score that holds a
            // copy.
            for (EngravingObject* o : a->linkList()) {
                if (!o || !o->isEngravingItem() || static_cast<EngravingItem*>(o)->type() != ElementType::ARTICULATION) {
                    // A link list entry that is not an articulation triggers the assertion and is
                    // skipped.
                    ON_ASSERT_FAILED(o && static_cast<EngravingItem*>(o)->type() == ElementType::ARTICULATION) {}
                    continue;
                }
                if (o == a) {
                    continue;
                }
                EngravingItem* linkedParent = static_cast<EngravingItem*>(o)->parentItem();
                if (linkedParent) {
                    linkedParent->add(na->linkedClone());
                }
            }
        }
    }
    for (Articulation* a : collected.items()) {
        // The members are gathered before any removal, so the link list is never walked while its
        // members are being deleted.
        std::vector<Articulation*> members;
        if (a->links()) {
            for (EngravingObject* o : *a->links()) {
                if (!o || !o->isEngravingItem() || static_cast<EngravingItem*>(o)->type() != ElementType::ARTICULATION) {
                    ON_ASSERT_FAILED(o && static_cast<EngravingItem*>(o)->type() == ElementType::ARTICULATION) {}
                    continue;
                }
                if (o != a) {
                    members.push_back(static_cast<Articulation*>(o));
                }
            }
        }
        for (Articulation* m : members) {
            if (EngravingItem* p = m->parentItem()) {
                p->remove(m);
            }
            delete m;
        }
        if (EngravingItem* p = a->parentItem()) {
            p->remove(a);
        }
        delete a;
    }
}

// Drops the offset of every articulation in every score by setting it to the zero point.
void CompatUtils::resetArticulationOffsets(MasterScore* score)
{
    if (!score) {
        return;
    }
    for (Score* s : score->scoreList()) {
        detail::forEachChord(s, [](Chord* chord) {
            for (Articulation* a : chord->articulations()) {
                if (a) {
                    a->setProperty(Pid::OFFSET, PointF());
                }
            }
        });
    }
}

// Only chords with a two-chord tremolo are changed. A stem user length within 1e-9 of zero already
// counts as zero and is not rewritten.
void CompatUtils::resetStemLengthsForTwoNoteTrems(MasterScore* score)
{
    if (!score) {
        return;
    }
    for (Score* s : score->scoreList()) {
        detail::forEachChord(s, [](Chord* chord) {
            Stem* stem = chord->stem();
            if (stem && chord->tremoloTwoChord() && std::abs(stem->userLength().val()) > 1e-9) {
                stem->setUserLength(Spatium(0.0));
            }
        });
    }
}

// Returns null when the text line does not start on a note. The result is parented to the start
// note but not added to the score, so the caller must place it. The end tick is the start tick
// plus the length: a tick of 480 with 960 ticks gives 1440.
NoteLine* CompatUtils::createNoteLineFromTextLine(TextLine* textLine)
{
    if (!textLine || !textLine->startElement() || !textLine->startElement()->isNote()) {
        return nullptr;
    }
    Note* startNote = static_cast<Note*>(textLine->startElement());
    NoteLine* line = Factory::createNoteLine(startNote, true);
    line->setParent(startNote);
    line->setStartElement(startNote);
    line->setTrack(textLine->track());
    line->setTick(textLine->tick());
    line->setEndElement(textLine->endElement());
    line->setTick2(textLine->tick() + textLine->ticks());
    line->setVisible(textLine->visible());
    line->setProperty(Pid::NOTE_LINE_PLACEMENT, NoteLineEndPlacement::LEFT_EDGE);
    // Every TextLineBase property is copied, so the note line keeps the text line's look.
    for (Pid pid : TextLineBase::textLineBasePropertyIds()) {
        line->setProperty(pid, textLine->getProperty(pid));
    }
    // Each old segment gets a segment in the same system with the same offset and end offset.
    for (SpannerSegment* seg : textLine->spannerSegments()) {
        if (!seg) {
            continue;
        }
        LineSegment* ns = line->createLineSegment(seg->system());
        ns->setOffset(seg->offset());
        ns->setUserOff2(seg->offset2());
        line->add(ns);
    }
    // The note line joins the text line's link group.
    detail::shareLinks(textLine, line);
    return line;
}

// Collects every note-anchored text line that starts on a note of the master score, together with
// its linked copies, and then replaces each one with a note line.
void CompatUtils::convertTextLineToNoteAnchoredLine(MasterScore* score)
{
    if (!score) {
        return;
    }
    detail::CollectedSet<TextLine> collected;
    const size_t ntracks = score->ntracks();
    detail::forEachChordRestSegment(score, [&](Segment* s) {
        for (track_idx_t track = 0; track < ntracks; ++track) {
            EngravingItem* e = s->element(track);
            if (!e || !e->isChord()) {
                continue;
            }
            for (Note* note : static_cast<Chord*>(e)->notes()) {
                for (Spanner* sp : note->spannerFor()) {
                    if (!compatArticIsNoteAnchoredTextLine(sp)) {
                        continue;
                    }
                    for (EngravingObject* o : sp->linkList()) {
                        if (compatArticIsNoteAnchoredTextLine(o)) {
                            collected.insert(static_cast<TextLine*>(o));
                        }
                    }
                }
            }
        }
    });
    for (TextLine* textLine : collected.items()) {
        NoteLine* line = createNoteLineFromTextLine(textLine);
        // A text line that does not start on a note is kept as it is.
        if (!line) {
            continue;
        }
        // The note, the end note and the score list spanners by pointer: the new line takes
        // the old one's place in each before the old one is deleted.
        Note* note = static_cast<Note*>(line->parentItem());
        // parentItem is the start note that createNoteLineFromTextLine set.
        std::replace(note->spannerFor().begin(), note->spannerFor().end(), static_cast<Spanner*>(textLine),
                     static_cast<Spanner*>(line));
        if (EngravingItem* end = textLine->endElement(); end && end->isNote()) {
            std::vector<Spanner*>& back = static_cast<Note*>(end)->spannerBack();
            std::replace(back.begin(), back.end(), static_cast<Spanner*>(textLine), static_cast<Spanner*>(line));
        }
        if (Score* s = textLine->score()) {
            // The new line is registered only where the old one was, in the spanner map, the
            // unmanaged set, or both.
            if (s->spannerMap().contains(textLine)) {
                s->removeSpanner(textLine);
                s->addSpanner(line, false);
            }
            if (s->unmanagedSpanners().count(textLine)) {
                s->removeUnmanagedSpanner(textLine);
                s->addUnmanagedSpanner(line);
            }
        }
        // Deleted only after every list that held it points to the new line.
        delete textLine;
    }
}

// Each laissez-vibrer articulation, and each of its linked copies, becomes a laissez vib on one
// note of its chord. An articulation pointing up goes to the up note, otherwise to the down note.
// If the chord gives no note, the articulation is still removed and deleted, and nothing replaces
// it.
void CompatUtils::convertLaissezVibArticToTie(MasterScore* score)
{
    if (!score) {
        return;
    }
    detail::CollectedSet<Articulation> collected;
    detail::forEachChord(score, [&](Chord* chord) {
        for (Articulation* a : chord->articulations()) {
            if (!compatArticIsLaissezVibArtic(a)) {
                continue;
            }
            for (EngravingObject* o : a->linkList()) {
                if (compatArticIsLaissezVibArtic(o)) {
                    collected.insert(static_cast<Articulation*>(o));
                }
            }
        }
    });
    for (Articulation* a : collected.items()) {
        EngravingItem* parent = a->parentItem();
        if (!parent || !parent->isChord()) {
            continue;
        }
        Chord* chord = static_cast<Chord*>(parent);
        Note* note = a->up() ? chord->upNote() : chord->downNote();
        chord->remove(a);
        if (note) {
            LaissezVib* lv = Factory::createLaissezVib(note, true);
            lv->setParent(note);
            note->add(lv);
        }
        delete a;
    }
}

// Old anchor numbers map as follows: 0 and 3 become TOP, 1 and 4 become BOTTOM, and any other
// value (2, a negative number, or anything above 4) becomes AUTO. For example, 4 gives BOTTOM.
ArticulationAnchor CompatUtils::translateToNewArticulationAnchor(int anchor)
{
    switch (anchor) {
    case 0:
    case 3:
        return ArticulationAnchor::TOP;
    case 1:
    case 4:
        return ArticulationAnchor::BOTTOM;
    default:
        return ArticulationAnchor::AUTO;
    }
}

// Only lines placed below change, and only hook heights that are not styled; a height of 1.5 sp
// becomes -1.5 sp. Styled heights are left to follow the style.
void CompatUtils::resetHookHeightSign(TextLineBase* line)
{
    if (!line || line->placement() != PlacementV::BELOW) {
        return;
    }
    for (Pid pid : { Pid::BEGIN_HOOK_HEIGHT, Pid::END_HOOK_HEIGHT }) {
        if (!line->isStyled(pid)) {
            line->setProperty(pid, Spatium(-line->getProperty(pid).value<Spatium>().val()));
        }
    }
}

// For the begin, continue and end texts, the position is set to the horizontal part of the
// matching alignment. It is marked unstyled only when it differs from the default, so a position
// equal to the default keeps following the style.
void CompatUtils::setTextLineTextPositionFromAlign(TextLineBase* line)
{
    if (!line) {
        return;
    }
    static const std::array<std::pair<Pid, Pid>, 3> pairs { {
        { Pid::BEGIN_TEXT_POSITION, Pid::BEGIN_TEXT_ALIGN },
        { Pid::CONTINUE_TEXT_POSITION, Pid::CONTINUE_TEXT_ALIGN },
        { Pid::END_TEXT_POSITION, Pid::END_TEXT_ALIGN },
    } };
    for (const auto& [position, align] : pairs) {
        const AlignH h = line->getProperty(align).value<Align>().horizontal;
        line->setProperty(position, h);
        if (PropertyValue(h) != line->propertyDefault(position)) {
            line->setPropertyFlags(position, PropertyFlags::UNSTYLED);
        }
    }
}
}
