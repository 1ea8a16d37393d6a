#pragma once

#include <map>
#include <vector>

#include "engraving/infrastructure/skyline.h"
#include "engraving/types/types.h"

#include "layoutcontext.h"

namespace tes::engraving {
class ChordRest;
class MStyle;
class Lyrics;
class LyricsLine;
class LyricsLineSegment;
class SpannerSegment;
class System;
}

namespace tes::engraving::rendering::score {
//! Lyrics: the horizontal place of a syllable, its dash or melisma line, and the rows of
//! verses per staff and system.
class LyricsLayout
{
public:
    // Syllables
    static void layout(Lyrics* item, LayoutContext& ctx);
    //! Keeps the syllable's separator line in step with its melisma and syllabic.
    static void createOrRemoveLyricsLine(Lyrics* item, LayoutContext& ctx);

    // Lines and their segments
    //! A dash line finds its next syllable and its end tick; a melisma line is left alone.
    static void layout(LyricsLine* item, LayoutContext& ctx);
    static SpannerSegment* layoutSystem(LyricsLine* line, System* system, LayoutContext& ctx);
    static void layout(LyricsLineSegment* item, LayoutContext& ctx);
    static void layoutMelismaLine(LyricsLineSegment* item);
    static void layoutDashes(LyricsLineSegment* item);
    //! The white a hyphen keeps from each of its syllables: the least distance between two
    //! syllables, or the dash padding when that is more. A hyphen nearer than that reads as a
    //! stroke of the letters beside it.
    static double dashClearance(const MStyle& style);
    static double lyricsLineStartX(const LyricsLineSegment* item);
    static double lyricsLineEndX(const LyricsLineSegment* item, const Lyrics* next);
    static void adjustLyricsLineYOffset(LyricsLineSegment* item, const Lyrics* next);
    //! The next syllable of the verse on the chord-rest's track, after it; null when none.
    static Lyrics* findNextLyrics(const ChordRest* cr, int verse);

    // Rows of verses
    struct LyricsVerse {
        std::vector<Lyrics*> lyrics;
        std::vector<LyricsLineSegment*> lineSegments;
    };
    using LyricsVersesMap = std::map<int, LyricsVerse>;

    //! Places the lyrics verses of each staff of the system against the skylines.
    static void computeVerticalPositions(System* system, LayoutContext& ctx);
    static void computeVerticalPositions(staff_idx_t staffIdx, System* system, LayoutContext& ctx);
    static void collectLyricsVerses(staff_idx_t staffIdx, System* system, LyricsVersesMap& above,
                                    LyricsVersesMap& below);
    static void setDefaultPositions(staff_idx_t staffIdx, LyricsVersesMap& above, LyricsVersesMap& below,
                                    LayoutContext& ctx);
    static void checkCollisionsWithStaffElements(System* system, staff_idx_t staffIdx, LayoutContext& ctx,
                                                 LyricsVersesMap& above, LyricsVersesMap& below);
    static SkylineLine createSkylineForVerse(int verse, bool north, const LyricsVersesMap& verses,
                                             const System* system);
    static void moveThisVerseAndOuterOnes(int verse, int last, bool above, double distance, LyricsVersesMap& verses);
    static void addToSkyline(System* system, staff_idx_t staffIdx, LayoutContext& ctx, LyricsVersesMap& above,
                             LyricsVersesMap& below);
};
}
