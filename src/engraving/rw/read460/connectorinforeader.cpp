/*
 * Reads one "Spanner" element into a ConnectorInfoReader piece and later attaches the finished
 * chain of pieces to the score. Each piece is the part of a spanner written at one of its ends,
 * inside a chord-rest, note or measure, or at score level when pasting. read() takes the type, the
 * relative prev and next locations and the spanner item itself, and readConnector queues a usable
 * piece in the context. update() makes the neighbour locations absolute against the piece's own
 * location. addToScore walks the chain from its first piece and sends each piece, by its
 * receiver's element type, to a readAddConnector overload, which sets tick and track at the start
 * or end and hands the spanner to an owner.
 */
#include "connectorinforeader.h"

#include <vector>

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/noteline.h"
#include "engraving/dom/rootitem.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/dom/score.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tie.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/types/typesconv.h"

#include "readcontext.h"
#include "tread.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// These are the types whose pasted linked copies also get their start and end elements set in
// ciLinkPastedEnd.
bool ciIsSlurLike(ElementType t)
{
    return t == ElementType::SLUR || t == ElementType::HAMMER_ON_PULL_OFF || t == ElementType::TAPPING_HALF_SLUR;
}

// A pasted slur's linked copies take the same tick and their own staff's copy of the chord-rest
// as the start (or end) element.
void ciLinkPastedEnd(Spanner* spanner, ChordRest* item, bool start)
{
    // The spanner's link list holds the spanner itself too, so it is skipped; every other entry is
    // treated as a linked spanner copy.
    for (EngravingObject* o : spanner->linkList()) {
        if (o == spanner) {
            continue;
        }
        Spanner* ls = static_cast<Spanner*>(o);
        if (start) {
            ls->setTick(spanner->tick());
        } else {
            ls->setTick2(spanner->tick2());
        }
        // Finds the chord-rest copy that lives in the same score and on the same staff as this
        // linked spanner copy; the first match wins.
        for (EngravingObject* cro : item->linkList()) {
            ChordRest* cr = static_cast<ChordRest*>(cro);
            if (cr->score() == ls->score() && cr->staffIdx() == ls->staffIdx()) {
                if (start) {
                    ls->setTrack(cr->track());
                } else {
                    ls->setTrack2(cr->track());
                }
                if (ciIsSlurLike(ls->type())) {
                    if (start) {
                        ls->setStartElement(cr);
                    } else {
                        ls->setEndElement(cr);
                    }
                }
                break;
            }
        }
    }
}

// A piece is a start when it has only a next location, an end when it has only a previous one.
bool ciIsStart(const ConnectorInfo* info)
{
    // A piece with both a previous and a next location is a middle piece, and one with neither is
    // neither a start nor an end, so the readAddConnector overloads ignore both.
    return !info->hasPrevious() && info->hasNext();
}

bool ciIsEnd(const ConnectorInfo* info)
{
    return info->hasPrevious() && !info->hasNext();
}
}

// The receiver is the item the element was read in; its type later picks the readAddConnector
// overload.
ConnectorInfoReader::ConnectorInfoReader(XmlReader& e, ReadContext& ctx, EngravingItem* current, int track)
    : ConnectorInfo(current, track), m_reader(&e), m_ctx(&ctx), m_connectorReceiver(current)
{
}

// The location comes straight from the context and the piece is marked updated, so update() does
// not recompute it; a track of 0 or more overrides the context's track.
ConnectorInfoReader::ConnectorInfoReader(XmlReader& e, ReadContext& ctx, Score* current, int track)
    : ConnectorInfo(current, ctx.location(false)), m_reader(&e), m_ctx(&ctx), m_connectorReceiver(current)
{
    m_currentUpdated = true;
    if (track >= 0) {
        m_currentLoc.setTrack(track);
    }
}

ConnectorInfoReader::~ConnectorInfoReader() = default;

EngravingItem* ConnectorInfoReader::connector()
{
    // Only the chain's first piece holds the spanner. findFirst gives null for a ring, so a ring
    // reports no connector.
    ConnectorInfo* first = findFirst();
    return first ? static_cast<ConnectorInfoReader*>(first)->m_connector : nullptr;
}

const EngravingItem* ConnectorInfoReader::connector() const
{
    const ConnectorInfo* first = findFirst();
    return first ? static_cast<const ConnectorInfoReader*>(first)->m_connector : nullptr;
}

EngravingItem* ConnectorInfoReader::releaseConnector()
{
    // The first piece's pointer is cleared, so the caller becomes the only owner of the item.
    if (ConnectorInfo* first = findFirst()) {
        ConnectorInfoReader* r = static_cast<ConnectorInfoReader*>(first);
        EngravingItem* c = r->m_connector;
        r->m_connector = nullptr;
        return c;
    }
    // A ring: every connector met walking backwards is taken out, the last one handed over;
    // the others are deleted so that none is lost without an owner.
    EngravingItem* last = nullptr;
    ConnectorInfoReader* i = this;
    // Example: a ring A, B, C where A and C hold items. Walking from A, A's item becomes last; the
    // walk then moves to C, A's item is deleted and C's is returned.
    do {
        if (i->m_connector) {
            delete last;
            last = i->m_connector;
            i->m_connector = nullptr;
        }
        i = i->prev();
    } while (i && i != this);
    return last;
}

Fraction ConnectorInfoReader::curTick() const
{
    return m_ctx->tick();
}

bool ConnectorInfoReader::read()
{
    XmlReader& e = *m_reader;
    // The raw type text is kept so that child tags can be compared against it.
    const String typeText = e.attribute("type");
    m_type = TConv::fromXml(e.asciiAttribute("type"), ElementType::INVALID);

    // The current location is filled from the context before any child is read.
    m_ctx->fillLocation(m_currentLoc);

    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "prev") {
            readEndpointLocation(m_prevLoc);
        } else if (tag == "next") {
            readEndpointLocation(m_nextLoc);
        } else {
            // Only a child whose tag equals the type attribute creates the spanner item.
            if (String::fromAscii(tag.ascii(), tag.size()) == typeText) {
                if (m_connector) {
                    // A second item of the type replaces the first: an item linked to the
                    // first must find no freed link list.
                    LOGW() << "ConnectorInfoReader::read: a second " << tag << " replaces the first";
                    m_ctx->forgetLinksOf(m_connector);
                    delete m_connector;
                }
                // The item is created under the root's dummy; its real parent is set when the
                // piece is attached.
                m_connector = Factory::createItemByName(tag, m_ctx->score()->rootItem()->dummy());
            } else {
                LOGW() << "ConnectorInfoReader::read: element tag (" << tag << ") does not match connector type ("
                       << typeText << "). Is the file corrupted?";
            }
            // A child that is neither prev nor next, met while no item exists, ends the read with
            // false, and readConnector then skips the rest of the element. Once an item exists, a
            // child with a mismatched tag is read into that item instead.
            if (!m_connector) {
                e.unknown();
                return false;
            }
            // The track is set before the item's own reader runs.
            m_connector->setTrack(track_idx_t(m_currentLoc.track()));
            TRead::readItem(m_connector, e, *m_ctx);
        }
    }
    return true;
}

void ConnectorInfoReader::readEndpointLocation(Location& l)
{
    XmlReader& e = *m_reader;
    while (e.readNextStartElement()) {
        if (e.name() == "location") {
            // The location defaults to relative, so fields the file leaves out stay relative to
            // this piece.
            l = Location::relativeFromHere();
            TRead::read(&l, e, *m_ctx);
        } else {
            e.unknown();
        }
    }
}

void ConnectorInfoReader::update()
{
    // Score-level pieces were already marked updated in their constructor; the others complete
    // their location according to the paste mode.
    if (!currentUpdated()) {
        updateCurrentInfo(m_ctx->pasteMode());
    }
    // prev and next were read relative to this piece, so they must be made absolute against the
    // completed current location.
    if (hasPrevious()) {
        m_prevLoc.toAbsolute(m_currentLoc);
    }
    if (hasNext()) {
        m_nextLoc.toAbsolute(m_currentLoc);
    }
}

void ConnectorInfoReader::readConnector(std::shared_ptr<ConnectorInfoReader> info, XmlReader& e, ReadContext& ctx)
{
    // A failed read may stop partway through the element, so the reader is moved to the element's
    // end.
    if (!info->read()) {
        e.skipCurrentElement();
        return;
    }
    // The piece's ownership passes to the context's pending list.
    ctx.addConnectorInfoLater(std::move(info));
}

void ConnectorInfoReader::addToScore(bool pasteMode)
{
    ConnectorInfoReader* r = this;
    // The walk stops if the chain forms a ring.
    std::vector<ConnectorInfoReader*> seen;
    // This walks back to the first piece. If a piece is met twice, the chain is a ring and nothing
    // is attached or deleted.
    while (r->prev()) {
        if (std::find(seen.begin(), seen.end(), r) != seen.end()) {
            return;
        }
        seen.push_back(r);
        r = r->prev();
    }
    // The seen list is reused to detect a ring on the forward walk.
    seen.clear();
    ConnectorInfoReader* first = r;
    if (!first->m_connector) {
        // Every anchor below finds no spanner and takes nothing: the chain is dropped.
        LOGD() << "spanner chain without a spanner item: dropped";
    }
    // attached becomes true once any piece has handed the spanner to an owner.
    bool attached = false;
    for (; r; r = r->next()) {
        if (std::find(seen.begin(), seen.end(), r) != seen.end()) {
            break;
        }
        seen.push_back(r);
        EngravingObject* receiver = r->m_connectorReceiver;
        // A piece with no receiver has no anchor to attach to.
        if (!receiver) {
            continue;
        }
        switch (receiver->type()) {
        case ElementType::CHORD:
        case ElementType::REST:
        case ElementType::MMREST:
        case ElementType::MEASURE_REPEAT:
            attached |= readAddConnector(static_cast<ChordRest*>(receiver), r, pasteMode);
            break;
        case ElementType::NOTE:
            attached |= readAddConnector(static_cast<Note*>(receiver), r, pasteMode);
            break;
        case ElementType::MEASURE:
            attached |= readAddConnector(static_cast<Measure*>(receiver), r, pasteMode);
            break;
        case ElementType::SCORE:
            attached |= readAddConnector(static_cast<Score*>(receiver), r, pasteMode);
            break;
        // Any other receiver type attaches nothing.
        default:
            ON_ASSERT_FAILED(!"found") {
            }
            break;
        }
    }
    // Example: a SLUR piece read inside measures. The measure overload returns false for both its
    // ends, so attached stays false, the slur's links are forgotten and the slur is deleted.
    if (!attached && first->m_connector) {
        // No anchor took the spanner (a type its anchors do not hold): nothing owns it.
        LOGD() << "spanner not attached: deleted";
        first->context().forgetLinksOf(first->m_connector);
        delete first->m_connector;
    }
    // The spanner now belongs to the score or has been deleted, so the first piece must not hand
    // it out again.
    first->m_connector = nullptr;
    // Only the first piece's item is the spanner; an item read into another piece has no owner.
    for (ConnectorInfoReader* p : seen) {
        if (p != first && p->m_connector) {
            LOGD() << "second spanner item of one chain: deleted";
            p->context().forgetLinksOf(p->m_connector);
            delete p->m_connector;
            p->m_connector = nullptr;
        }
    }
}

bool ConnectorInfoReader::readAddConnector(ChordRest* item, ConnectorInfoReader* info, bool pasteMode)
{
    const ElementType type = info->type();
    const bool v400 = info->context().isFormat400();
    // Format 4.00 knows no hammer-on/pull-off lines.
    if (type != ElementType::SLUR && (type != ElementType::HAMMER_ON_PULL_OFF || v400)) {
        return false;
    }
    Spanner* spanner = dynamic_cast<Spanner*>(info->connector());
    if (!spanner) {
        return false;
    }
    const Location& l = info->currentLocation();
    if (ciIsStart(info)) {
        spanner->setTrack(track_idx_t(l.track()));
        // A trill cue note takes its tick from the reader's current tick instead of the chord's
        // own tick.
        const bool trillCue = !v400 && item->isChord() && static_cast<Chord*>(item)->isTrillCueNote();
        spanner->setTick(trillCue ? info->curTick() : item->tick());
        spanner->setStartElement(item);
        // When reading normally the score owns the spanner after addSpanner. When pasting, the
        // spanner goes in as an undoable add and its linked copies are then pointed at their own
        // staves' chord-rests.
        if (!pasteMode) {
            item->score()->addSpanner(spanner);
            return true;
        }
        item->score()->undoAddElement(spanner);
        ciLinkPastedEnd(spanner, item, true);
        return true;
    } else if (ciIsEnd(info)) {
        spanner->setTrack2(track_idx_t(l.track()));
        spanner->setTick2(item->tick());
        spanner->setEndElement(item);
        // The start piece already handed the spanner to the score, so an end piece never counts as
        // attaching it.
        if (!pasteMode) {
            return false;
        }
        // Pasted linked copies take the same end tick and their own staff's end chord-rest.
        ciLinkPastedEnd(spanner, item, false);
    } else {
        LOGD() << "ChordRest::readAddConnector(): Slur end is neither start nor end";
    }
    return false;
}

bool ConnectorInfoReader::readAddConnector(Measure* item, ConnectorInfoReader* info, bool pasteMode)
{
    // Only these measure-anchored line types are accepted; every other type leaves the piece
    // unattached.
    switch (info->type()) {
    case ElementType::VOLTA:
    case ElementType::HAIRPIN:
    case ElementType::OTTAVA:
    case ElementType::TRILL:
    case ElementType::LET_RING:
    case ElementType::GRADUAL_TEMPO_CHANGE:
    case ElementType::VIBRATO:
    case ElementType::PALM_MUTE:
    case ElementType::WHAMMY_BAR:
    case ElementType::RASGUEADO:
    case ElementType::HARMONIC_MARK:
    case ElementType::PICK_SCRAPE:
    case ElementType::TEXTLINE:
    case ElementType::PEDAL:
        break;
    case ElementType::PARTIAL_LYRICSLINE:
        // Format 4.00 has no partial lyrics lines.
        if (info->context().isFormat400()) {
            return false;
        }
        break;
    default:
        return false;
    }
    Spanner* spanner = dynamic_cast<Spanner*>(info->connector());
    if (!spanner) {
        return false;
    }
    const Location& l = info->currentLocation();
    // In a normal read the location's fraction is relative to the measure. Example: a measure at
    // 1/1 with a fraction of 1/4 gives tick 5/4. When pasting, the fraction is used as it stands.
    const Fraction tick = pasteMode ? l.frac() : l.frac() + item->tick();
    if (ciIsStart(info)) {
        spanner->setTrack(track_idx_t(l.track()));
        // The end track defaults to the start track; an end piece may change it later.
        spanner->setTrack2(track_idx_t(l.track()));
        spanner->setTick(tick);
        item->score()->addSpanner(spanner);
        return true;
    }
    if (ciIsEnd(info)) {
        spanner->setTrack2(track_idx_t(l.track()));
        spanner->setTick2(tick);
    }
    return false;
}

bool ConnectorInfoReader::readAddConnector(Note* item, ConnectorInfoReader* info, bool pasteMode)
{
    const ElementType type = info->type();
    const bool v400 = info->context().isFormat400();
    // Ties, text lines and glissandi are accepted; note lines and guitar bends are accepted only
    // outside 4.00.
    switch (type) {
    case ElementType::TIE:
    case ElementType::TEXTLINE:
    case ElementType::GLISSANDO:
        break;
    case ElementType::NOTELINE:
    case ElementType::GUITAR_BEND:
        // Not anchored to notes in format 4.00.
        if (v400) {
            return false;
        }
        break;
    default:
        return false;
    }
    Spanner* sp = dynamic_cast<Spanner*>(info->connector());
    if (!sp) {
        return false;
    }
    const Location& l = info->currentLocation();
    if (ciIsStart(info)) {
        sp->setTrack(track_idx_t(l.track()));
        sp->setTick(item->tick());
        // A tie is attached to the last note of the start note's existing tie chain.
        if (type == ElementType::TIE) {
            // A second tie on a note goes to the end of the note's tie chain; the walk stops at a
            // missing end note or at a note already visited.
            Note* n = item;
            std::vector<Note*> visited { n };
            while (Tie* t = n->tieFor()) {
                Note* next = t->endNote();
                // The walk stops at a missing end note or at a note already visited, so a cyclic
                // tie chain cannot loop forever.
                if (!next || std::find(visited.begin(), visited.end(), next) != visited.end()) {
                    break;
                }
                visited.push_back(next);
                n = next;
            }
            Tie* tie = static_cast<Tie*>(sp);
            tie->setParent(n);
            tie->setStartNote(n);
            n->setTieFor(tie);
        } else {
            // Other lines are anchored to the note and kept in its spannerFor list, with the note
            // as their parent.
            sp->setAnchor(Spanner::Anchor::NOTE);
            sp->setStartElement(item);
            item->spannerFor().push_back(sp);
            sp->setParent(item);
        }
        // Only the start piece reports the spanner as owned, because the note now holds it.
        return true;
    }
    if (ciIsEnd(info)) {
        sp->setTrack2(track_idx_t(l.track()));
        sp->setTick2(item->tick());
        sp->setEndElement(item);
        if (type == ElementType::TIE) {
            Tie* tie = static_cast<Tie*>(sp);
            item->setTieBack(tie);
            // When pasting, the tie is added as an undoable element only at its end, once both of
            // its notes are set.
            if (pasteMode) {
                if (!v400) {
                    tie->updatePossibleJumpPoints();
                }
                item->score()->undoAddElement(tie);
            }
        } else {
            // A glissando or guitar bend always marks its end chord; a note line marks it unless
            // the line ends at the LEFT_EDGE placement.
            bool marks = type == ElementType::GLISSANDO || type == ElementType::GUITAR_BEND;
            if (type == ElementType::NOTELINE) {
                marks = static_cast<NoteLine*>(sp)->lineEndPlacement() != NoteLineEndPlacement::LEFT_EDGE;
            }
            if (marks && item->explicitParent() && item->explicitParent()->isChord()) {
                static_cast<Chord*>(item->explicitParent())->setEndsNoteAnchoredLine(true);
            }
            item->spannerBack().push_back(sp);
            if (pasteMode) {
                item->score()->undoAddElement(sp);
            }
        }
    }
    return false;
}

bool ConnectorInfoReader::readAddConnector(Score* item, ConnectorInfoReader* info, bool pasteMode)
{
    // This overload only serves score-level pieces, which exist only when pasting staff data.
    if (!pasteMode) {
        LOGD() << "Score::readAddConnector is called not in paste mode.";
        return false;
    }
    Spanner* sp = dynamic_cast<Spanner*>(info->connector());
    const bool v400 = info->context().isFormat400();
    // Format 4.00 pastes system lines too.
    if (!sp || (sp->systemFlag() && !v400)) {
        return false;
    }
    // Voltas and gradual tempo changes are taken only from 4.00 files, and partial lyrics lines
    // only from newer files.
    switch (info->type()) {
    case ElementType::VOLTA:
    case ElementType::GRADUAL_TEMPO_CHANGE:
        if (!v400) {
            return false;
        }
        break;
    case ElementType::PARTIAL_LYRICSLINE:
        if (v400) {
            return false;
        }
        break;
    case ElementType::HAIRPIN:
    case ElementType::OTTAVA:
    case ElementType::TRILL:
    case ElementType::LET_RING:
    case ElementType::VIBRATO:
    case ElementType::PALM_MUTE:
    case ElementType::WHAMMY_BAR:
    case ElementType::RASGUEADO:
    case ElementType::HARMONIC_MARK:
    case ElementType::PICK_SCRAPE:
    case ElementType::TEXTLINE:
    case ElementType::PEDAL:
        break;
    default:
        return false;
    }
    const Location& l = info->currentLocation();
    // At the start, the tick is taken straight from the location. False is returned because the
    // spanner is not added until its end piece is reached.
    if (ciIsStart(info)) {
        sp->setAnchor(Spanner::Anchor::SEGMENT);
        sp->setTrack(track_idx_t(l.track()));
        sp->setTrack2(track_idx_t(l.track()));
        sp->setTick(l.frac());
        return false;
    }
    if (ciIsEnd(info)) {
        sp->setTick2(l.frac());
        // The end piece adds the finished spanner as an undoable element, and an ottava then
        // refreshes its staff's ottava data.
        item->undoAddElement(sp);
        if (sp->type() == ElementType::OTTAVA && sp->staff()) {
            sp->staff()->updateOttava();
        }
        return true;
    }
    return false;
}
}
