// Chord symbols on chord/rest segments and the texts proposed for new rehearsal marks.

#include "global/types/char.h"

#include "measure.h"
#include "rehearsalmark.h"
#include "score.h"
#include "segment.h"

using namespace tes::engraving;

// True when the score holds at least one chord symbol; it takes the full count rather than
// stopping at the first.
bool Score::hasHarmonies() const
{
    return harmonyCount() > 0;
}

// Walks every chord/rest segment from the first measure on, crossing measure ends through next1,
// and counts the annotations that are chord symbols. A score with no measures gives 0.
size_t Score::harmonyCount() const
{
    const Measure* m = firstMeasure();
    size_t count = 0;
    for (const Segment* s = m ? m->first(SegmentType::ChordRest) : nullptr; s; s = s->next1(SegmentType::ChordRest)) {
        for (const EngravingItem* a : s->annotations()) {
            if (a->isHarmony()) {
                ++count;
            }
        }
    }
    return count;
}

namespace {
// One-based measure number from the zero-based no(); for example, no() 11 gives 12. A null mark,
// or one in no measure, gives 0.
int rehearsalMeasureNumber(const RehearsalMark* mark)
{
    const Measure* m = mark ? mark->findMeasure() : nullptr;
    return m ? m->no() + 1 : 0;
}
}

// Proposes the text after current's. Single letters step on, doubled letters step together, and
// integers count up. Other texts, mixed letter pairs and ZZ get the fallback: following's text, or
// current's text with a prime, such as "A1'" for "A1".
orva::String Score::nextRehearsalMarkText(const RehearsalMark* current, const RehearsalMark* following) const
{
    using orva::Char;
    const orva::String s = current->xmlText();
    const orva::String fallback = following ? following->xmlText() : s + u"'";

    // c + 1 is the next code unit, so A gives B; Z and z turn into doubled pairs instead.
    if (s.size() == 1 && Char::isLetter(s.at(0))) {
        const char16_t c = s.at(0).unicode();
        if (c == u'Z') {
            return u"AA";
        }
        if (c == u'z') {
            return u"aa";
        }
        orva::String next;
        next.append(Char(static_cast<char16_t>(c + 1)));
        return next;
    }
    // Only identical pairs go on: "CC" gives "DD", while "AB", "ZZ" and "zz" fall back.
    if (s.size() == 2 && Char::isLetter(s.at(0)) && Char::isLetter(s.at(1))) {
        if (s.at(0) != s.at(1)) {
            return fallback;
        }
        if (s.toUpper() == u"ZZ") {
            return fallback;
        }
        const Char next(static_cast<char16_t>(s.at(0).unicode() + 1));
        orva::String doubled;
        doubled.append(next);
        doubled.append(next);
        return doubled;
    }
    bool ok = false;
    const int k = s.toInt(&ok);
    if (!ok) {
        return fallback;
    }
    // For example, "12" on measure 12 gives following's measure number instead of "13".
    if (following && k == rehearsalMeasureNumber(current)) {
        // Marks numbered by their measures go on numbering by measures.
        return orva::String::number(rehearsalMeasureNumber(following));
    }
    return orva::String::number(k + 1);
}

// Finds the nearest rehearsal marks strictly before and after mark's tick and proposes the text
// after the earlier one. Marks at the same tick, mark included, are skipped. With no earlier mark,
// or no measures, the answer is "A".
orva::String Score::createRehearsalMarkText(const RehearsalMark* mark) const
{
    const EngravingItem* seg = mark->findAncestor(ElementType::SEGMENT);
    const Fraction tick = seg ? seg->tick() : mark->tick();
    const RehearsalMark* before = nullptr;
    const RehearsalMark* after = nullptr;
    const Measure* first = firstMeasure();
    // The scan ends at the first segment holding a later mark; the inner break only leaves that
    // segment.
    for (const Segment* s = first ? first->first() : nullptr; s && !after; s = s->next1()) {
        for (const EngravingItem* a : s->annotations()) {
            if (a->type() != ElementType::REHEARSAL_MARK) {
                continue;
            }
            if (s->tick() < tick) {
                before = static_cast<const RehearsalMark*>(a);
            } else if (s->tick() > tick) {
                after = static_cast<const RehearsalMark*>(a);
                break;
            }
        }
    }
    if (!first || !before) {
        return u"A";
    }
    // mark is passed as following, so fallbacks use mark's own text and measure numbering
    // continues from mark's measure.
    const orva::String candidate = nextRehearsalMarkText(before, mark);
    const orva::String followingText = after ? after->xmlText() : orva::String();
    // The candidate is kept if mark already carries it or if it differs from the next mark's text.
    if (candidate == mark->xmlText() || candidate != followingText) {
        return candidate;
    }
    // The next text is taken by the following mark: make one in between.
    const orva::String q = before->xmlText();
    // Two-character letter texts step their second character ("AA" gives "AB"); other letter-led
    // ones get "1" ("B1"); others get "A" ("3A").
    if (!q.empty() && orva::Char::isLetter(q.at(0))) {
        if (q.size() == 2) {
            orva::String between;
            between.append(q.at(0));
            between.append(orva::Char(static_cast<char16_t>(q.at(1).unicode() + 1)));
            return between;
        }
        return q + u"1";
    }
    return q + u"A";
}
