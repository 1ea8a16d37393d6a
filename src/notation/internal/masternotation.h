/*
 * Declares the master notation, which is both an IMasterNotation and a Notation and derives from
 * enable_shared_from_this so that notation() can hand itself out as a shared pointer. It holds the
 * real part notations, the cached potential ones and the playback object. The cache members are
 * mutable because the const getter potentialExcerpts rebuilds them.
 */
#pragma once

#include <memory>
#include <vector>

#include "notation/imasternotation.h"

#include "notation.h"

namespace tes::engraving {
class Excerpt;
class MasterScore;
}

namespace tes::notation {
class ExcerptNotation;
class NotationPlayback;

// The notation document of one project: the master score's notation with its part
// notations, the part notations that could still be made (a cache) and the playback hook.
class MasterNotation : public IMasterNotation, public Notation, public std::enable_shared_from_this<MasterNotation>
{
public:
    MasterNotation(project::INotationProject* project, const ivra::modularity::ContextPtr& iocCtx);
    ~MasterNotation() override;

    project::INotationProject* project() const override;

    // Sets the score, its parts and the options, then wraps the score's excerpts in notations and
    // adds them to the master.
    orva::Ret setupNewScore(engraving::MasterScore* score, const ScoreCreateOptions& options) override;
    // With createdFromTemplate set, the template's measures are cleared first, and the size of its
    // first frame is kept.
    void applyOptions(engraving::MasterScore* score, const ScoreCreateOptions& options, bool createdFromTemplate = false) override;

    engraving::MasterScore* masterScore() const override;
    void setMasterScore(engraving::MasterScore* score) override;
    INotationPtr notation() override;
    int tvxVersion() const override;

    IExcerptNotationPtr createEmptyExcerpt(const orva::String& name) const override;

    const ExcerptNotationList& excerpts() const override;
    ivra::async::Notification excerptsChanged() const override;
    const ExcerptNotationList& potentialExcerpts() const override;

    void initExcerpts(const ExcerptNotationList& excerpts) override;
    void setExcerpts(const ExcerptNotationList& excerpts) override;
    void resetExcerpt(IExcerptNotationPtr excerpt) override;
    void sortExcerpts(ExcerptNotationList& excerpts) override;
    void setExcerptIsOpen(const INotationPtr excerptNotation, bool open) override;

    INotationPartsPtr parts() const override;
    bool hasParts() const override;
    ivra::async::Notification hasPartsChanged() const override;

    INotationPlaybackPtr playback() const override;

    void initNotationSoloMuteState(const INotationPtr notation) override;

private:
    void initAfterSettingScore(engraving::MasterScore* score);
    void initExcerptNotations(const std::vector<engraving::Excerpt*>& excerpts);
    void doSetExcerpts(const ExcerptNotationList& excerpts);
    void updatePotentialExcerpts() const;
    void updateExcerpts();
    void onPartsChanged();
    bool containsExcerpt(const engraving::Excerpt* excerpt) const;
    void unloadExcerpts(ExcerptNotationList& excerpts);
    // New-score set-up: adds each excerpt to the master score.
    void addExcerptsToMasterScore(const std::vector<engraving::Excerpt*>& excerpts);

    // Returned by project() and not deleted by this class.
    project::INotationProject* m_project = nullptr;
    ExcerptNotationList m_excerpts;
    ivra::async::Notification m_excerptsChanged;
    std::shared_ptr<NotationPlayback> m_notationPlayback;
    ivra::async::Notification m_hasPartsChanged;
    // Filled by updatePotentialExcerpts; its part scores are deleted when entries drop out or the
    // object is destroyed.
    mutable ExcerptNotationList m_potentialExcerpts;
    // Set by part-list changes; while false, cached potential notations are reused.
    mutable bool m_needUpdatePotentialExcerpts = false;
};

using MasterNotationPtr = std::shared_ptr<MasterNotation>;
}
