/*
 * Presents a bare score as a notation that is also its own elements interface. The titles are
 * fixed and painting() is null. elements() relies on shared_from_this, so the stub must be held by
 * a std::shared_ptr before that is called.
 */
#pragma once

#include "notation/inotation.h"
#include "notation/inotationelements.h"

namespace tes::notation::testing {
//! A notation that is nothing but its score: what writers and exporters ask of it.
class NotationStub : public INotation, public INotationElements, public std::enable_shared_from_this<NotationStub>
{
public:
    explicit NotationStub(engraving::Score* score)
        : m_score(score) {}

    orva::String projectWorkTitle() const override { return orva::String(u"Stub"); }
    orva::String projectWorkTitleAndPartName() const override { return orva::String(u"Stub"); }
    INotationPaintingPtr painting() const override { return nullptr; }
    INotationElementsPtr elements() const override
    {
        // Returns this same object as the elements interface. The const cast is needed because the
        // method is const but the interface pointer is not.
        return std::const_pointer_cast<NotationStub>(shared_from_this());
    }

    engraving::Score* msScore() const override { return m_score; }

private:
    // The stub never deletes this score; whoever made the score keeps it alive.
    engraving::Score* m_score = nullptr;
};
}
