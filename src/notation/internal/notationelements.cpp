/*
 * Answers queries about the elements of the score reached through an IGetScore pointer: text
 * searches, lookups of measures, pages and rehearsal marks, and filtering by element or note
 * patterns. Every query fetches the score again through score(), so each one returns an empty
 * result or null while no score is available. search parses the text into one search type and
 * resolves it with measure, page or rehearsalMark. elements builds an ElementPattern or a
 * NotePattern from the filter options and lets the score scan its elements into it. On the way,
 * negative staff and voice options become the engraving pattern's "any" value.
 */
#include "notationelements.h"

#include <cstdint>

#include "global/log.h"

#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/page.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"

#include "searchcommandsparser.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {
// -1 (any) becomes the engraving pattern's "any"; other values keep their sign's meaning.
size_t elementsPatternIndex(int value)
{
    // Every negative value maps to nidx, not only -1. Values of 0 and above are cast unchanged, so
    // voice 2 stays 2.
    return value < 0 ? orva::nidx : static_cast<size_t>(value);
}
}

// Only the pointer is kept, and each query dereferences it, so it must stay valid for this
// object's lifetime.
NotationElements::NotationElements(IGetScore* getScore)
    : m_getScore(getScore)
{
}

Score* NotationElements::msScore() const
{
    // Returns the same as score().
    return score();
}

Score* NotationElements::score() const
{
    // With no IGetScore pointer, returns null instead of dereferencing it.
    ON_ASSERT_FAILED(m_getScore) {
        return nullptr;
    }
    return m_getScore->score();
}

std::vector<EngravingItem*> NotationElements::search(const orva::String& searchText) const
{
    using SearchType = SearchCommandsParser::SearchType;

    // The parser decides the search type from the text; an Invalid type leaves the result empty.
    const SearchCommandsParser::SearchData data = SearchCommandsParser::parse(searchText);
    std::vector<EngravingItem*> result;

    // Numbers are taken to 64 bits before one is subtracted, so 0 and numbers past the end
    // (up to the largest 32-bit number) find nothing instead of wrapping round.
    auto measureAt = [this](uint32_t number) -> Measure* {
        // Example: number 1 gives index 0, the first measure. Number 0 gives -1 and is rejected.
        // Number 4294967295 gives 4294967294, which is above INT32_MAX and is rejected.
        const int64_t idx = static_cast<int64_t>(number) - 1;
        if (idx < 0 || idx > INT32_MAX) {
            return nullptr;
        }
        return measure(static_cast<int>(idx));
    };

    switch (data.type) {
    case SearchType::RehearsalMark:
        if (RehearsalMark* mark = rehearsalMark(data.text())) {
            result.push_back(mark);
        }
        break;
    case SearchType::Measure:
        if (Measure* m = measureAt(data.number())) {
            result.push_back(m);
        }
        break;
    // Only the two ends of the range are returned, not the measures between them. Equal ends give
    // one entry, and a missing end is left out, so the result holds zero, one or two measures.
    case SearchType::MeasureRange: {
        const SearchCommandsParser::Range range = data.range();
        Measure* first = measureAt(range.first);
        Measure* last = measureAt(range.second);
        if (first) {
            result.push_back(first);
        }
        if (last && last != first) {
            result.push_back(last);
        }
        break;
    }
    case SearchType::Page: {
        // Page numbers start at 1 and are checked against the page count in 64 bits; page() checks
        // the index again before reading.
        const int64_t number = data.number();
        const Score* s = score();
        const int64_t count = s ? static_cast<int64_t>(s->npages()) : 0;
        if (number >= 1 && number <= count) {
            if (Page* p = page(static_cast<int>(number - 1))) {
                result.push_back(p);
            }
        }
        break;
    }
    case SearchType::Invalid:
        break;
    }
    return result;
}

std::vector<EngravingItem*> NotationElements::elements(const FilterElementsOptions& options) const
{
    if (options.isNotesOptions()) {
        // isNotesOptions decides whether the options object is a FilterNotesOptions. The downcast
        // is correct only if that answer matches the object's real type.
        return filterNotes(static_cast<const FilterNotesOptions&>(options));
    }
    return filterElements(options);
}

Measure* NotationElements::measure(int measureIndex) const
{
    const Score* s = score();
    return s ? s->crMeasure(measureIndex) : nullptr;
}

std::vector<Page*> NotationElements::pages() const
{
    const Score* s = score();
    return s ? s->pages() : std::vector<Page*>();
}

const Page* NotationElements::pageByPoint(const orva::PointF& point) const
{
    const Score* s = score();
    return s ? s->searchPage(point) : nullptr;
}

RehearsalMark* NotationElements::rehearsalMark(const orva::String& name) const
{
    const Score* s = score();
    if (!s) {
        return nullptr;
    }
    // Both sides are lower-cased and compared as a prefix, so the match ignores case: searching
    // for "b" finds a mark whose text starts with "B".
    const orva::String wanted = name.toLower();
    // Walks ChordRest segments in score order and returns the first match, so when two marks start
    // the same way the earlier one wins.
    for (Segment* seg = s->firstSegment(SegmentType::ChordRest); seg; seg = seg->next1(SegmentType::ChordRest)) {
        for (EngravingItem* e : seg->annotations()) {
            if (!e || e->type() != ElementType::REHEARSAL_MARK) {
                continue;
            }
            RehearsalMark* mark = static_cast<RehearsalMark*>(e);
            if (mark->plainText().toLower().startsWith(wanted)) {
                return mark;
            }
        }
    }
    return nullptr;
}

Page* NotationElements::page(int pageIndex) const
{
    const Score* s = score();
    // The index is checked against npages before indexing, so a negative or too-large index gives
    // null.
    if (!s || pageIndex < 0 || static_cast<size_t>(pageIndex) >= s->npages()) {
        return nullptr;
    }
    return s->pages()[static_cast<size_t>(pageIndex)];
}

std::vector<EngravingItem*> NotationElements::allScoreElements() const
{
    std::vector<EngravingItem*> result;
    const Score* s = score();
    if (!s) {
        return result;
    }
    // Gathers the elements page by page, in page order.
    for (const Page* p : s->pages()) {
        const std::vector<EngravingItem*> items = p->elements();
        result.insert(result.end(), items.begin(), items.end());
    }
    return result;
}

ElementPattern NotationElements::constructElementPattern(const FilterElementsOptions& elementOptions) const
{
    ElementPattern pattern;
    // The element type enum is stored as its int value.
    pattern.type = static_cast<int>(elementOptions.elementType);
    pattern.subtype = elementOptions.subtype;
    // The subtype is only considered when bySubtype is set.
    pattern.subtypeValid = elementOptions.bySubtype;
    pattern.staffStart = elementsPatternIndex(elementOptions.staffStart);
    pattern.staffEnd = elementsPatternIndex(elementOptions.staffEnd);
    pattern.voice = elementsPatternIndex(elementOptions.voice);
    pattern.durationTicks = elementOptions.durationTicks;
    pattern.beat = elementOptions.beat;
    pattern.measure = elementOptions.measure;
    pattern.system = elementOptions.system;
    return pattern;
}

NotePattern NotationElements::constructNotePattern(const FilterNotesOptions& notesOptions) const
{
    NotePattern pattern;
    pattern.pitch = notesOptions.pitch;
    pattern.string = notesOptions.string;
    pattern.tpc = notesOptions.tpc;
    // Set to -1 when byNotehead is off; otherwise it holds the notehead enum as an int.
    pattern.notehead = notesOptions.byNotehead ? static_cast<int>(notesOptions.notehead) : -1;
    pattern.durationType = TDuration(notesOptions.durationType);
    pattern.durationTicks = notesOptions.durationTicksNote;
    pattern.staffStart = elementsPatternIndex(notesOptions.staffStart);
    pattern.staffEnd = elementsPatternIndex(notesOptions.staffEnd);
    pattern.voice = elementsPatternIndex(notesOptions.voice);
    pattern.beat = notesOptions.beat;
    pattern.measure = notesOptions.measure;
    pattern.system = notesOptions.system;
    return pattern;
}

std::vector<EngravingItem*> NotationElements::filterElements(const FilterElementsOptions& elementOptions) const
{
    Score* s = score();
    if (!s) {
        return {};
    }
    ElementPattern pattern = constructElementPattern(elementOptions);
    // The scan hands each item to collectMatch, and the hits gathered in pattern.el are returned.
    // pattern is captured by reference, which works because scanElements returns before pattern
    // goes out of scope.
    s->scanElements([&pattern](EngravingItem* item) { Score::collectMatch(&pattern, item); });
    return pattern.el;
}

std::vector<EngravingItem*> NotationElements::filterNotes(const FilterNotesOptions& notesOptions) const
{
    Score* s = score();
    if (!s) {
        return {};
    }
    NotePattern pattern = constructNotePattern(notesOptions);
    s->scanElements([&pattern](EngravingItem* item) { Score::collectNoteMatch(&pattern, item); });
    // The note matches are copied into a vector of EngravingItem pointers, so both filter paths
    // return the same type.
    return std::vector<EngravingItem*>(pattern.el.begin(), pattern.el.end());
}
