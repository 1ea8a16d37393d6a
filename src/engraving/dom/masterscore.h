#pragma once

#include <list>

// The score that a score file holds, with everything its part scores share.
//
// Map of MasterScore (files under src/engraving/):
//   dom/masterscore.cpp        construction, part scores and excerpts, tempo map, repeat list,
//                              expressive updates, playback score and loop boundaries
//   dom/excerpt.cpp            building a part score: initExcerpt, initParts
//   dom/midimapping.cpp        MIDI ports and channels of the parts
//   dom/scorecheck.cpp         sanityCheck
//   editing/cmd.cpp            the command cycle over all scores: startCmd, endCmd, deleteLater
//   editing/edit.cpp           deleteExcerpt

#include <memory>
#include <set>
#include <vector>

#include "global/io/path.h"

#include "score.h"
// Load and save road
#include "engraving/infrastructure/ifileinfoprovider.h"
#include "engraving/infrastructure/eidregister.h"
// The automation curves, owned through their controller
#include "engraving/automation/internal/automationcontroller.h"

#include "instrument.h"
#include "midimapping.h"
#include "sig.h"
#include "tempo.h"

namespace tes::engraving {
class Synthesizer;
// Load and save road
class Audio;
// Engraving project
class EngravingProject;
class Excerpt;
class RepeatList;
class TempoMap;
class TimeSigMap;

//! Playback loop boundaries.
enum class LoopBoundaryType : int32_t {
    Unknown = -1,
    LoopStart = 0,
    LoopEnd = 1,
};

//! The main score: it owns the element ids, the undo history, the excerpts and
//! its part scores, and answers the shared queries for all of them.
class MasterScore : public Score
{
    OBJECT_ALLOCATOR(engraving, MasterScore)

public:
    MasterScore();
    ~MasterScore() override;

    bool isMaster() const override { return true; }
    MasterScore* masterScore() const override { return const_cast<MasterScore*>(this); }
    UndoStack* undoStack() const override { return m_undoStack.get(); }
    EIDRegister* getEIDRegister() { return &m_eidRegister; }

    //! A part score of this master score; the master owns it.
    Score* createPartScore();
    //! A new, empty part score of this master with the base style, or with the given one;
    //! the caller owns it (it is not listed with the master's part scores).
    Score* createScore();
    Score* createScore(const MStyle& style);

    void startCmd();
    void endCmd(bool rollback = false);

    void deleteLater(EngravingObject* e);
    const std::vector<EngravingObject*>& deleteList() const { return postponedDeletions(); }

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool v) { m_readOnly = v; }
    //! The display name of the score file; empty while no file is known.
    orva::String name() const override { return m_fileInfoProvider ? m_fileInfoProvider->displayName() : orva::String(); }

    // Tick maps, repeat lists and command state shared with the part scores
    TempoMap* tempomap() const override { return m_tempomap.get(); }
    TimeSigMap* sigmap() const override { return m_sigmap.get(); }
    //! Replaces the tempo map and takes ownership (null allowed).
    void setTempomap(TempoMap* tm);
    RepeatList* repeatList() const override;
    RepeatList* repeatList(bool expand, bool updateTies = true) const override;
    void updateRepeatList();
    void updateRepeatListTempo();
    CmdState& cmdState() override { return m_cmdState; }
    const CmdState& cmdState() const override { return m_cmdState; }
    void setUpdateAll() override { m_cmdState.setUpdateMode(UpdateMode::UpdateAll); }
    void addLayoutFlags(LayoutFlags f) override { m_cmdState.layoutFlags |= f; }
    void setInstrumentsChanged(bool v) override { m_cmdState.instrumentsChanged = v; }

    // Playback
    bool playlistDirty() const override { return m_playlistDirty; }
    //! Marks playback as changed; the repeat lists rebuild on their next use.
    void setPlaylistDirty() override;
    void clearPlaylistDirty() { m_playlistDirty = false; }
    bool expandRepeats() const { return m_expandRepeats; }
    void setExpandRepeats(bool expand);
    //! The stored boundary; 0/1 for the unknown type.
    Fraction loopBoundaryTick(LoopBoundaryType type) const;
    //! Stores a boundary clamped to 0 .. the end of the last measure; a score
    //! without measures keeps its boundary.
    void setLoopBoundaryTick(LoopBoundaryType type, Fraction tick);

    // Excerpts (owned)
    const std::vector<Excerpt*>& excerpts() const { return m_excerpts; }
    //! Inserts at the index (the end for nidx); the excerpt is not copied.
    void addExcerpt(Excerpt* ex, size_t index = orva::nidx);
    //! Takes every occurrence out of the list; nothing is deleted.
    void removeExcerpt(Excerpt* ex);
    bool excerptsChanged() const { return m_cmdState.excerptsChanged; }
    void setExcerptsChanged(bool v) { m_cmdState.excerptsChanged = v; }
    // Building the part scores of excerpts
    //! Builds the part score of an excerpt not yet built; lays out one already built.
    void initExcerpt(Excerpt* ex);
    void initAndAddExcerpt(Excerpt* ex, bool direct);
    //! Gives a new excerpt the master's measures without content.
    void initEmptyExcerpt(Excerpt* ex);
    // Parts of an excerpt read from a file (score and parts subsystem, excerpt.cpp)
    //! Fills the excerpt's parts and its part score's ids from the links of its staves.
    void initParts(Excerpt* ex);
    // Instruments: the master score owns every instrument that its parts and the parts
    // of its part scores have held, and deletes them with itself.
    InstrumentStore& instrumentStore() { return m_instrumentStore; }
    const InstrumentStore& instrumentStore() const { return m_instrumentStore; }

    // MIDI mapping: entry i is the entry of the channel whose channel index is i.
    const std::vector<MidiMapping>& midiMapping() const { return m_midiMapping; }
    //! Appends an entry for a channel of a part of this score and numbers the channel.
    void addMidiMapping(InstrChannel* channel, Part* part, int midiPort, int midiChannel);
    //! Sets the port and MIDI channel (each unless -1) of the channel's entry.
    void updateMidiMapping(InstrChannel* channel, Part* part, int midiPort, int midiChannel);

    // Score checks (scorecheck.cpp): the corruption check of the load road, over the
    // master score and every part score; code 2009 with one line per problem.
    orva::Ret sanityCheck();


    // The score whose parts are played: its channels follow the master's mapping channels
    Score* playbackScore() const { return m_playbackScore; }
    //! Links every channel of the score's instruments to its mapping entry; a channel
    //! whose mapping number has no entry is logged and skipped.
    void setPlaybackScore(Score* score);
    const std::vector<PartChannelSettingsLink>& playbackSettingsLinks() const { return m_playbackSettingsLinks; }


    // MIDI mapping rebuild: every channel of every part gets an entry with a port and a MIDI
    // channel (defined in midimapping.cpp)
    void rebuildMidiMapping();
    //! Rebuilds, then records whether the mapping is the one a writer can leave implicit.
    void checkMidiMapping();
    bool isSimpleMidiMapping() const { return m_isSimpleMidiMapping; }
    void updateMidiMapping();
    void removeDeletedMidiMapping();
    void reorderMidiMapping();
    void rebuildExcerptsMidiMapping();
    int getNextFreeMidiMapping(std::set<int>& occupied, unsigned int& searchFrom, int port = -1, int channel = -1);
    int getNextFreeDrumMidiMapping(std::set<int>& occupied);
    void doUpdateMidiMapping(std::set<int>& occupied, unsigned int& searchFrom, Part* part, InstrChannel* channel,
                             bool useDrumKit);

    // The file the score was read from: pictures named relative to it resolve in its folder
    const orva::io::path_t& filePath() const { return m_filePath; }
    void setFilePath(const orva::io::path_t& p) { m_filePath = p; }

    //! The most pixels the raster pictures of a score file draw in all: each is decoded for
    //! every page it is drawn on, about a second for 16 million pixels.
    static constexpr int64_t kMaxPicturePixels = int64_t(1) << 26;
    //! Takes a picture's pixels from the allowance of the file this score was read from (each
    //! picture of the file once, when first decoded); false (nothing taken) when they pass it.
    bool takePicturePixels(int64_t pixels);
    //! The most SVG text the SVG pictures of a score file hold in all, compressed ones inflated:
    //! each is parsed when first drawn, about a second for 8 MiB.
    static constexpr int64_t kMaxPictureSvgBytes = int64_t(16) << 20;
    //! Takes an SVG picture's text from the file's allowance, as `takePicturePixels` does.
    bool takePictureSvgBytes(int64_t bytes);

private:
    std::unique_ptr<UndoStack> m_undoStack;
    // Tick maps, repeat lists and command state
    std::unique_ptr<TimeSigMap> m_sigmap;
    std::unique_ptr<TempoMap> m_tempomap;
    std::unique_ptr<RepeatList> m_expandedRepeatList;
    std::unique_ptr<RepeatList> m_nonExpandedRepeatList;
    CmdState m_cmdState;
    EIDRegister m_eidRegister;
    std::vector<Score*> m_partScores;
    std::vector<Excerpt*> m_excerpts;
    Fraction m_loopBoundaries[2] = { Fraction(0, 1), Fraction(0, 1) };
    bool m_expandRepeats = true;
    bool m_playlistDirty = true;
    bool m_readOnly = false;
    // Declared after the part scores' list and before the mapping: the mapping's playback
    // channels go first, the instruments after the part scores are gone.
    InstrumentStore m_instrumentStore;
    std::vector<MidiMapping> m_midiMapping;
    // Declared after the mapping: the links go first and unregister from live channels.
    std::vector<PartChannelSettingsLink> m_playbackSettingsLinks;


    // MIDI mapping rebuild state
    bool m_isSimpleMidiMapping = false;
    Score* m_playbackScore = nullptr;
    // The file the score was read from
    orva::io::path_t m_filePath;
    int64_t m_picturePixels = 0;
    int64_t m_pictureSvgBytes = 0;



    // Load and save road: where the file came from, and the attached audio and automation
public:
    IFileInfoProviderPtr fileInfo() const { return m_fileInfoProvider; }
    void setFileInfoProvider(IFileInfoProviderPtr p) { m_fileInfoProvider = std::move(p); }
    Audio* audio() const { return m_audio.get(); }
    void setAudio(std::shared_ptr<Audio> a) { m_audio = std::move(a); }
    void removeAudio() { m_audio.reset(); }
    //! The automation curves of the score (part scores use their master score's).
    IAutomation* automation() const override { return m_automationController->automation(); }
    AutomationController* automationController() const { return m_automationController.get(); }
private:
    // Made with the score: the curves exist also for a score that has no "automation.json".
    std::unique_ptr<AutomationController> m_automationController = std::make_unique<AutomationController>();
public:
    //! Deletes a part score that no excerpt took over (an excerpt that failed to load).
    void deletePartScore(Score* s);

private:
    IFileInfoProviderPtr m_fileInfoProvider;
    std::shared_ptr<Audio> m_audio;

    // Engraving project: a master score made for a modularity context (its live-object register and configuration are known before its first item), and a weak pointer to the project that owns it
public:
    explicit MasterScore(const ivra::modularity::ContextPtr& iocCtx, std::weak_ptr<EngravingProject> project = {});
    //! As above, with the given style from the start.
    MasterScore(const ivra::modularity::ContextPtr& iocCtx, const MStyle& style, std::weak_ptr<EngravingProject> project = {});
    //! Empty for a score that no project owns, or once the project is gone.
    std::weak_ptr<EngravingProject> project() const { return m_project; }
private:
    std::weak_ptr<EngravingProject> m_project;

    // Notation layer: the named commands of Score beside the plain ones above, and part
    // definitions removed through undo
public:
    using Score::endCmd;
    using Score::startCmd;
    //! Removes the excerpt through undo; the command owns it once it is done.
    void deleteExcerpt(Excerpt* ex);

    // Structure: measure insertion in the master and its part scores, copies and unrolled copies
public:
    //! Inserts one new measure before the measure base (at the end for null) in every score of
    //! this master, through undo; the master's new measure, or null when refused.
    using Score::insertMeasure;
    MeasureBase* insertMeasure(MeasureBase* beforeMeasure, const InsertMeasureOptions& options = InsertMeasureOptions());
    //! A laid-out deep copy made through the score file format; the caller owns it.
    MasterScore* clone();
    //! A laid-out copy whose measures follow the playing order, without repeats, voltas, jumps
    //! and markers; the caller owns it.
    MasterScore* unrollRepeats();

    // Playback: expressive sound switching of the instruments, and the pitches held by MIDI input
public:
    //! Switches every instrument to expressive or plain sound; unless forced, nothing when the
    //! synthesizer's stored setting already disagrees.
    void updateExpressive(Synthesizer* synth, bool expressive, bool force = false);
    //! As above, with the setting the synthesizer state stores (expressive when none).
    void updateExpressive(Synthesizer* synth);
    void rebuildAndUpdateExpressive(Synthesizer* synth);
    std::list<int>& activeMidiPitches() override { return m_activeMidiPitches; }
private:
    std::list<int> m_activeMidiPitches;
};
}
