#pragma once

#include <memory>

#include "notation/iexcerptnotation.h"

#include "notation.h"

namespace tes::engraving {
class Excerpt;
}

namespace tes::notation {
// The notation of one part score: it wraps the part definition and takes its part score
// once inited.
class ExcerptNotation : public IExcerptNotation, public Notation, public std::enable_shared_from_this<ExcerptNotation>
{
public:
    ExcerptNotation(MasterNotation* master, engraving::Excerpt* excerpt, const ivra::modularity::ContextPtr& iocCtx);
    ~ExcerptNotation() override;

    // Takes the part score once; later calls do nothing.
    void init();
    // Switches to another part definition and its part score.
    void reinit(engraving::Excerpt* newExcerpt);

    bool isInited() const override;
    bool isCustom() const override;
    bool isEmpty() const override;

    engraving::Excerpt* excerpt() const;
    // A part definition that no master score holds (a potential part, a clone, a new
    // empty part) belongs to its notation until the master score takes it over.
    void setOwnsExcerpt(bool owns) { m_ownsExcerpt = owns; }

    orva::String name() const override;
    void setName(const orva::String& name) override;
    void undoSetName(const orva::String& name) override;
    ivra::async::Notification nameChanged() const override;

    bool hasFileName() const override;
    orva::String fileName() const override;

    INotationPtr notation() override;
    IExcerptNotationPtr clone() const override;

private:
    engraving::Excerpt* m_excerpt = nullptr;
    bool m_inited = false;
    bool m_ownsExcerpt = false;
};

using ExcerptNotationPtr = std::shared_ptr<ExcerptNotation>;
}
