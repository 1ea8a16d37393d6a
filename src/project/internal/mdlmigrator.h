#pragma once

#include <cstddef>
#include <functional>

#include "global/iglobalconfiguration.h"
#include "global/io/path.h"
#include "global/modularity/inject.h"

#include "engraving/types/fraction.h"

namespace tes::engraving {
class Drumset;
class Instrument;
class MasterScore;
}

namespace tes::project {
// Moves the notes of the older marching-percussion instruments (snare, tenor, bass and
// cymbal lines) to the current pitch layout and gives the instruments the current drum
// sets. The changes go straight into the score, not through the undo stack: the project
// migrator runs this inside its own command.
class MdlMigrator
{
public:
    using PitchMap = std::function<int(int)>;

    explicit MdlMigrator(engraving::MasterScore* score);

    void remapPercussion();

    // The pitch layouts, source pitch to new pitch; unlisted pitches map to themselves.
    static int repitchMdlSnares(int pitch);
    static int repitchMdlTenors(int pitch);
    static int repitchMdlBassline10(int pitch);
    static int repitchMdlBassline5(int pitch);
    static int repitchMdlCymballine(int pitch);

    //! For a recognised instrument: its pitch map, and the drum-set file name appended to
    //! the folder path. Otherwise false and both untouched.
    static bool needToRemap(const engraving::Instrument& instrument, PitchMap& pitchMap, orva::io::path_t& drumsetPath);

    //! False when the file cannot be opened (the drum set is then untouched); otherwise the
    //! drum set holds exactly the drums of the file.
    static bool loadDrumset(engraving::Drumset& drumset, const orva::io::path_t& path);

private:
    void remapPitches(size_t startTrack, size_t endTrack, const engraving::Fraction& startTick,
                      const engraving::Fraction& endTick, const PitchMap& pitchMap);

    ivra::modularity::GlobalInject<orva::IGlobalConfiguration> globalConfiguration;

    engraving::MasterScore* m_score = nullptr;
};
}
