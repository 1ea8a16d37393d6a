#pragma once

#include "notation/igetscore.h"
#include "notation/inotationelements.h"

namespace tes::engraving {
struct ElementPattern;
struct NotePattern;
class RehearsalMark;
}

namespace tes::notation {
// Answers questions about the items of the notation's score.
class NotationElements : public INotationElements
{
public:
    explicit NotationElements(IGetScore* getScore);

    engraving::Score* msScore() const override;

    std::vector<engraving::EngravingItem*> search(const orva::String& searchText) const override;
    std::vector<engraving::EngravingItem*> elements(const FilterElementsOptions& options = FilterElementsOptions()) const override;
    engraving::Measure* measure(int measureIndex) const override;
    std::vector<engraving::Page*> pages() const override;
    const engraving::Page* pageByPoint(const orva::PointF& point) const override;

    // The first rehearsal mark whose text starts with the given one, ignoring case.
    engraving::RehearsalMark* rehearsalMark(const orva::String& name) const;
    // The page at a zero-based index; null outside the page list.
    engraving::Page* page(int pageIndex) const;
    // The items of every page, page after page.
    std::vector<engraving::EngravingItem*> allScoreElements() const;

private:
    engraving::Score* score() const;

    std::vector<engraving::EngravingItem*> filterElements(const FilterElementsOptions& elementOptions) const;
    std::vector<engraving::EngravingItem*> filterNotes(const FilterNotesOptions& notesOptions) const;
    engraving::ElementPattern constructElementPattern(const FilterElementsOptions& elementOptions) const;
    engraving::NotePattern constructNotePattern(const FilterNotesOptions& notesOptions) const;

    IGetScore* m_getScore = nullptr;
};
}
