#pragma once

#include <unordered_map>

#include "global/async/asyncable.h"
#include "global/io/ifilesystem.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"
#include "global/orvasampler/iorvasamplerinfo.h"

#include "../iinstrumentsrepository.h"
#include "../inotationconfiguration.h"

namespace tes::notation {
//! The instruments catalogue: it fills the engraving library's global catalogue from the
//! instrument and score-order files (shipped and the user's), adds the sampler's own
//! instruments, indexes the templates by id and reads the string-tuning presets. It
//! reloads whenever the user-instruments folder changes.
class InstrumentsRepository : public IInstrumentsRepository, public ivra::async::Asyncable,
    public ivra::modularity::Contextable
{
    ivra::modularity::GlobalInject<orva::io::IFileSystem> fileSystem;
    ivra::modularity::GlobalInject<INotationConfiguration> configuration;
    ivra::modularity::ContextInject<orva::orvasampler::IOrvaSamplerInfo> samplerInfo { this };

public:
    explicit InstrumentsRepository(const ivra::modularity::ContextPtr& iocCtx);

    void init();
    //! Frees the catalogue it loaded into the global instrument lists.
    void deinit();

    const InstrumentTemplateList& instrumentTemplates() const override;
    const engraving::InstrumentTemplate& instrumentTemplate(const orva::String& instrumentId) const override;
    const std::vector<engraving::ScoreOrder>& orders() const override;
    const engraving::ScoreOrder& order(const orva::String& id) const override;
    const std::vector<engraving::InstrumentGenre*>& genres() const override;
    const std::vector<engraving::InstrumentGroup*>& groups() const override;
    const StringTuningsMap& stringTuningsPresets() const override;

    //! Rebuilds the catalogue and the indexes. Files that fail are logged and skipped.
    void load();
    //! Adds a template for each sampler instrument whose sound the shipped templates do
    //! not describe. The map gives the shipped templates by MusicXML id.
    void loadOrvaInstruments(const std::unordered_map<orva::String, engraving::InstrumentTemplate*>& templatesByMusicXmlId);
    //! Adds the presets of the file; keys already known keep their first list. False when
    //! the file is missing, unreadable or not JSON.
    bool loadStringTuningsPresets(const orva::io::path_t& path);

private:
    InstrumentTemplateList m_instrumentTemplates;
    std::unordered_map<orva::String, const engraving::InstrumentTemplate*> m_instrumentTemplatesMap;
    StringTuningsMap m_stringTuningsPresets;
};
}
