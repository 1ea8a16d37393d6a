#include "tie.h"

#include <cmath>

#include "global/log.h"
#include "global/modularity/inject.h"

#include "engraving/rendering/iscorerenderer.h"
#include "engraving/style/style.h"

#include "chord.h"
#include "editdata.h"
#include "factory.h"
#include "measure.h"
#include "note.h"
#include "partialtie.h"
#include "rootitem.h"
#include "score.h"
#include "segment.h"
#include "tessivaview.h"
#include "tiejumppoint.h"
#include "utils.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;
using orva::PointF;

namespace {
bool tieNonZero(const PointF& p)
{
    return std::abs(p.x()) > 1e-7 || std::abs(p.y()) > 1e-7;
}

PointF tieFinite(const PointF& p)
{
    return PointF(std::isfinite(p.x()) ? p.x() : 0.0, std::isfinite(p.y()) ? p.y() : 0.0);
}
}

// ---------------------------------------------------------------------------------------------
// TieSegment

TieSegment::TieSegment(System* parent)
    : SlurTieSegment(ElementType::TIE_SEGMENT, parent)
{
}

TieSegment::TieSegment(const ElementType& type, System* parent)
    : SlurTieSegment(type, parent)
{
}

TieSegment::TieSegment(const TieSegment& other)
    : SlurTieSegment(other)
{
}

Tie* TieSegment::tie() const
{
    return static_cast<Tie*>(spanner());
}

staff_idx_t TieSegment::vStaffIdx() const
{
    const staff_idx_t idx = staffIdx();
    return idx == orva::nidx ? idx : staff_idx_t(int(idx) + m_staffMove);
}

void TieSegment::resetAdjustmentOffsets()
{
    m_adjustmentOffsets.fill(PointF());
}

void TieSegment::consolidateAdjustmentOffsetIntoUserOffset()
{
    for (size_t i = 0; i < m_adjustmentOffsets.size(); ++i) {
        const PointF adjust = tieFinite(m_adjustmentOffsets[i]);
        if (tieNonZero(adjust)) {
            m_ups[i].p -= adjust;
            m_ups[i].off = adjust;
        }
    }
    resetAdjustmentOffsets();
}

bool TieSegment::isEdited() const
{
    for (const SlurTieEditPoint& up : m_ups) {
        if (tieNonZero(up.off)) {
            return true;
        }
    }
    return false;
}

double TieSegment::minShoulderHeight() const
{
    return styleP(Sid::tieMinShoulderHeight);
}

double TieSegment::maxShoulderHeight() const
{
    return styleP(Sid::tieMaxShoulderHeight);
}

double TieSegment::endWidth() const
{
    return styleP(Sid::tieEndWidth);
}

double TieSegment::midWidth() const
{
    return styleP(Sid::tieMidWidth);
}

double TieSegment::dottedWidth() const
{
    return styleP(Sid::tieDottedWidth);
}

orva::RectF TieSegment::drag(EditData& ed)
{
    consolidateAdjustmentOffsetIntoUserOffset();
    return SlurTieSegment::drag(ed);
}

void TieSegment::dragGrip(EditData& ed)
{
    consolidateAdjustmentOffsetIntoUserOffset();
    const int g = int(ed.curGrip);
    switch (SlurTieGrip(g)) {
    case SlurTieGrip::BEZIER1:
    case SlurTieGrip::BEZIER2:
        m_ups[size_t(g)].off += ed.delta;
        break;
    case SlurTieGrip::SHOULDER:
        ups(SlurTieGrip::SHOULDER).off = PointF();
        ups(SlurTieGrip::BEZIER1).off += ed.delta;
        ups(SlurTieGrip::BEZIER2).off += ed.delta;
        break;
    case SlurTieGrip::DRAG:
        ups(SlurTieGrip::DRAG).off = PointF();
        setOffset(offset() + ed.delta);
        triggerLayout();
        return;
    case SlurTieGrip::START:
    case SlurTieGrip::END:
        m_ups[size_t(g)].off += ed.delta;
        dragEndOntoNote(ed);
        break;
    default:
        UNREACHABLE;
        return;
    }
    if (score()) {
        const ivra::modularity::InjectBase<rendering::IScoreRenderer> renderer(score()->iocContext());
        if (const std::shared_ptr<rendering::IScoreRenderer>& r = renderer.get()) {
            r->computeBezier(this, PointF());
        }
    }
    triggerLayout();
}

void TieSegment::dragEndOntoNote(EditData& ed)
{
    Tie* t = tie();
    const bool isStart = ed.curGrip == Grip(SlurTieGrip::START);
    // A partial tie keeps its ends; only an outer end of a tie may move.
    if (!t || type() == ElementType::PARTIAL_TIE_SEGMENT || !ed.view || (isStart && !isSingleBeginType()) || (!isStart && !isSingleEndType())) {
        return;
    }
    EngravingItem* e = ed.view->elementNear(ed.pos);
    Note* note = e && e->isNote() ? static_cast<Note*>(e) : nullptr;
    if (note && !isStart && note->tick() > t->tick()) {
        const Note* start = t->startNote();
        if (!start || !start->chord() || !note->chord() || note->pitch() != start->pitch()
            || !(note->chord()->tick() > start->chord()->tick())) {
            return;
        }
        ed.view->setDropTarget(note);
        if (note != t->endNote()) {
            changeAnchor(ed, note);
        }
        return;
    }
    if (note && isStart && note->tick() < t->tick2()) {
        // A tie's start is not moved by dragging.
        return;
    }
    ed.view->setDropTarget(nullptr);
}

void TieSegment::changeAnchor(EditData& ed, EngravingItem* element)
{
    Tie* t = tie();
    if (!t || !element || !element->isNote()) {
        return;
    }
    Note* note = static_cast<Note*>(element);
    const Chord* chord = note->chord();
    if (!chord) {
        return;
    }
    if (ed.curGrip == Grip(SlurTieGrip::START)) {
        const Note* end = t->endNote();
        if (!end || !end->chord() || chord->tick() <= end->chord()->tick()) {
            if (Note* old = t->startNote()) {
                old->setTieFor(nullptr);
            }
            t->setStartNote(note);
            note->setTieFor(t);
        }
    } else {
        const Note* start = t->startNote();
        if (!start || !start->chord() || chord->tick() >= start->chord()->tick()) {
            if (Note* old = t->endNote(); old && old->tieBack() == t) {
                old->setTieBack(nullptr);
            }
            t->setEndNote(note);
            note->setTieBack(t);
        }
    }
    if (int(ed.curGrip) >= 0 && int(ed.curGrip) < kSlurTieGripCount) {
        m_ups[size_t(ed.curGrip)].off = PointF();
    }
    const size_t segmentsBefore = t->spannerSegments().size();
    relayoutSlurTie(t);
    // The tie now spans another number of systems: edit goes on with the segment that carries
    // the dragged end.
    if (t->spannerSegments().size() != segmentsBefore && ed.view) {
        const bool toLast = ed.curGrip == Grip(SlurTieGrip::END);
        if (SpannerSegment* next = toLast ? t->backSegment() : t->frontSegment()) {
            ed.view->changeEditElement(next);
        }
    }
    t->triggerLayout();
}

// ---------------------------------------------------------------------------------------------
// Tie

Tie::Tie(EngravingItem* parent)
    : SlurTie(ElementType::TIE, parent)
{
    setAnchor(Anchor::NOTE);
}

Tie::Tie(const ElementType& type, EngravingItem* parent)
    : SlurTie(type, parent)
{
    setAnchor(Anchor::NOTE);
}

Tie::Tie(const Tie& other)
    : SlurTie(other), m_isInside(other.m_isInside), m_tiePlacement(other.m_tiePlacement)
{
}

Tie::~Tie()
{
    setJumpPoint(nullptr);
}

void Tie::setJumpPoint(TieJumpPoint* jumpPoint)
{
    if (m_jumpPoint && m_jumpPoint->referringTie() == this) {
        m_jumpPoint->setReferringTie(nullptr);
    }
    m_jumpPoint = jumpPoint;
    if (jumpPoint) {
        jumpPoint->setReferringTie(this);
    }
}

Tie* Tie::clone() const
{
    return new Tie(*this);
}

Note* Tie::startNote() const
{
    EngravingItem* e = startElement();
    return e && e->isNote() ? static_cast<Note*>(e) : nullptr;
}

void Tie::setStartNote(Note* note)
{
    setStartElement(note);
    if (note) {
        setParent(note);
    }
}

Note* Tie::endNote() const
{
    EngravingItem* e = endElement();
    return e && e->isNote() ? static_cast<Note*>(e) : nullptr;
}

void Tie::setEndNote(Note* note)
{
    setEndElement(note);
}

bool Tie::isOuterTieOfChord(Grip endPoint) const
{
    if (m_isInside) {
        return false;
    }
    const Note* note = endPoint == Grip(SlurTieGrip::END) ? endNote() : startNote();
    const Chord* chord = note ? note->chord() : nullptr;
    if (!chord) {
        return false;
    }
    return (note == chord->upNote() && up()) || (note == chord->downNote() && !up());
}

bool Tie::hasTiedSecondInside() const
{
    const Note* note = startNote();
    const Chord* chord = note ? note->chord() : nullptr;
    if (!chord) {
        return false;
    }
    // Staff lines count downwards: the inner side of an up tie is the line below.
    const int innerLine = note->line() + (up() ? 1 : -1);
    for (const Note* n : chord->notes()) {
        if (n->line() == innerLine && n->tieFor() && n->tieFor()->up() == up()) {
            return true;
        }
    }
    return false;
}

bool Tie::isCrossStaff() const
{
    const staff_idx_t own = staffIdx();
    for (const Note* n : { startNote(), endNote() }) {
        const Chord* c = n ? n->chord() : nullptr;
        if (c && (c->staffMove() != 0 || c->vStaffIdx() != own)) {
            return true;
        }
    }
    return false;
}

SlurTieSegment* Tie::newSlurTieSegment(System* parent) const
{
    TieSegment* seg = new TieSegment(parent);
    seg->setSpanner(const_cast<Tie*>(this));
    seg->setTrack(track());
    return seg;
}

double Tie::scalingFactor() const
{
    const Note* note = startNote() ? startNote() : endNote();
    const Chord* chord = note ? note->chord() : nullptr;
    if (!chord) {
        return 1.0;
    }
    if (chord->isGrace()) {
        return style().value(Sid::graceNoteMag).value<double>();
    }
    const Chord* endChord = startNote() && endNote() ? endNote()->chord() : nullptr;
    if (!endChord) {
        return chord->intrinsicMag();
    }
    return 0.5 * (chord->intrinsicMag() + endChord->intrinsicMag());
}

PropertyValue Tie::getProperty(Pid propertyId) const
{
    if (propertyId == Pid::TIE_PLACEMENT) {
        return PropertyValue::fromValue(m_tiePlacement);
    }
    return SlurTie::getProperty(propertyId);
}

bool Tie::setProperty(Pid propertyId, const PropertyValue& v)
{
    if (propertyId == Pid::TIE_PLACEMENT) {
        m_tiePlacement = v.value<TiePlacement>();
        triggerLayout();
        return true;
    }
    return SlurTie::setProperty(propertyId, v);
}

PropertyValue Tie::propertyDefault(Pid id) const
{
    if (id == Pid::TIE_PLACEMENT) {
        return PropertyValue::fromValue(TiePlacement::AUTO);
    }
    return SlurTie::propertyDefault(id);
}

void Tie::changeTieType(Tie* oldTie, Note* endNote)
{
    Note* start = oldTie ? oldTie->startNote() : nullptr;
    Score* score = start ? start->score() : nullptr;
    if (!start || !score) {
        return;
    }
    Note* placeholder = score->rootItem()->dummy()->note();
    Tie* tie = endNote ? Factory::createTie(placeholder) : static_cast<Tie*>(Factory::createPartialTie(placeholder));
    tie->setSlurDirection(oldTie->slurDirection());
    tie->setStyleType(oldTie->styleType());
    tie->setTiePlacement(oldTie->tiePlacement());
    tie->setVisible(oldTie->visible());
    tie->setOffset(oldTie->offset());
    // The old tie is read before it goes: the removal may hand it to the history, which owns it.
    score->undoRemoveElement(oldTie);

    tie->setParent(start);
    tie->setStartNote(start);
    tie->setTick(start->tick());
    tie->setTrack(start->track());
    // The end first: becoming the start note's outgoing tie rebuilds its jump points, and the
    // point of the note the tie now reaches must come out active.
    if (endNote) {
        tie->setEndNote(endNote);
        endNote->setTieBack(tie);
    }
    start->setTieFor(tie);
    score->undoAddElement(tie);
}

// ---------------------------------------------------------------------------------------------
// Jump points

TieJumpPointList* Tie::tieJumpPoints()
{
    Note* n = startNote();
    return n ? &n->tieJumpPoints() : nullptr;
}

const TieJumpPointList* Tie::tieJumpPoints() const
{
    const Note* n = startNote();
    return n ? &n->tieJumpPoints() : nullptr;
}

bool Tie::allJumpPointsInactive() const
{
    if (endNote()) {
        return false;
    }
    const TieJumpPointList* list = tieJumpPoints();
    if (!list) {
        return true;
    }
    for (const TieJumpPoint* jp : *list) {
        if (jp->active()) {
            return false;
        }
    }
    return true;
}

Tie* Tie::startTie() const
{
    const TieJumpPointList* list = startTieJumpPoints();
    return list ? list->startTie() : nullptr;
}

TieJumpPointList* Tie::startTieJumpPoints() const
{
    return m_jumpPoint ? m_jumpPoint->jumpPointList() : nullptr;
}

void Tie::updatePossibleJumpPoints()
{
    TieJumpPointList* list = tieJumpPoints();
    if (!list) {
        return;
    }
    list->clear();

    Note* note = startNote();
    Chord* chord = note->chord();
    Measure* measure = chord ? chord->measure() : nullptr;
    if (!measure || explicitParent() != note) {
        return;
    }
    if (!chord->hasFollowingJumpItem()) {
        // A tie into the next measure still counts when that measure lies in another pass
        // of the repeats (the first measure after a repeat sign, say).
        const Chord* endChord = endNote() ? endNote()->chord() : nullptr;
        if (!endChord) {
            return;
        }
        const ChordRest* last = measure->lastChordRest(track());
        if (!last || !last->hasFollowingJumpItem()
            || !segmentsAreAdjacent(chord->segment(), endChord->segment())
            || !segmentsAreInDifferentRepeatSegments(chord->segment(), endChord->segment())) {
            return;
        }
    }

    Note* following = searchTieNote(note, nullptr, true);
    if (!following) {
        following = endNote();
    }
    if (following) {
        list->add(new TieJumpPoint(following, following->tieBack() != nullptr, 0, true));
    }
    int idx = 1;
    for (Measure* jumpMeasure : findFollowingRepeatMeasures(measure)) {
        const Segment* first = jumpMeasure->first(SegmentType::ChordRest);
        Note* target = first ? searchTieNote(note, first, false) : nullptr;
        if (target) {
            list->add(new TieJumpPoint(target, target->tieBack() != nullptr, idx++, false));
        }
    }
    // A full tie needs a choice to offer; a partial tie keeps even its one point.
    if (list->size() <= 1 && type() != ElementType::PARTIAL_TIE) {
        list->clear();
    }
}

void Tie::addTiesToJumpPoints()
{
    updatePossibleJumpPoints();
    TieJumpPointList* list = tieJumpPoints();
    if (!list) {
        return;
    }
    const std::vector<TieJumpPoint*> points = list->jumpPoints();
    for (TieJumpPoint* jp : points) {
        if (jp->followingNote()) {
            if (jp->note() && jp->note()->score() && !jp->active()) {
                jp->undoSetActive(true);
            }
        } else {
            list->undoAddTieToScore(jp);
        }
    }
    for (EngravingObject* linked : linkList()) {
        if (linked == this) {
            continue;
        }
        const ElementType t = linked->type();
        if (t == ElementType::TIE || t == ElementType::LAISSEZ_VIB || t == ElementType::PARTIAL_TIE) {
            static_cast<Tie*>(linked)->updatePossibleJumpPoints();
        }
    }
}

void Tie::undoRemoveTiesFromJumpPoints()
{
    TieJumpPointList* list = tieJumpPoints();
    if (!list) {
        return;
    }
    const std::vector<TieJumpPoint*> points = list->jumpPoints();
    for (TieJumpPoint* jp : points) {
        if (!jp->active()) {
            continue;
        }
        if (jp->followingNote()) {
            jp->undoSetActive(false);
        } else {
            list->undoRemoveTieFromScore(jp);
        }
    }
}

void Tie::updateStartTieOnRemoval()
{
    TieJumpPoint* jp = m_jumpPoint;
    TieJumpPointList* list = jp ? jp->jumpPointList() : nullptr;
    Tie* start = list ? list->startTie() : nullptr;
    if (!start) {
        return;
    }
    if (jp->active()) {
        jp->undoSetActive(false);
    }
    if ((list->size() <= 1 || start->allJumpPointsInactive()) && start->score()) {
        start->score()->undoRemoveElement(start);
    }
}
