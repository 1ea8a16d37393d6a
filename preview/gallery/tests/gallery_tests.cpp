// The drawing gallery: small scores of common notation, each loaded as a preview loads it, laid
// out, painted into a recording and checked the way a reader of the music checks a page. One
// case per score, named after it; every rule runs on every score.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "gallery.h"

#include "global/tests/log_testsupport.h"

#include "engraving/dom/masterscore.h"
#include "notation/imasternotation.h"

using namespace tes::engraving;

namespace gallery {
// What a rule must see at least on a score that is meant to show it.
enum class Shows {
    Dotted,
    Flagged,
    Signatures,
    FinalBarLines,
    MMRests,
    FewLineStaffItems,
    TiesAtFlags,
    Fingerings,
    Marks,
    ClefChanges,
    TransposedNotes,
    SmallNotes,
    Arpeggios,
    HeadersFooters,
    Brackets,
    DrumNotes,
    DynamicsAndLines,
    MarksByTremolos,
    LyricWordGaps,
    ChordFingerings,
    Lines,
    PedalReleases,
    ExpressionsByDynamics,
    TiesAtDots,
    DotsBeforeNotes,
    ChordSymbols,
    LyricHyphens,
    FingeringsByRests,
    SpacedStaves,
    ChordSymbolPairs,
    SlursBetweenChords,
    Figures,
    RepeatCourtesyClefs,
    FigureLines,
    UnbrokenStaves,
    LyricHyphensAtRepeats,
    CrossStaffBeams,
    TabRests,
    LyricsByBarLines,
    OctaveStems,
    FlagsBesideHeads,
    BeamPairs,
    BeamsOverOtherInk,
    StemSides,
    CrossStaffBeamsThereAndBack,
    RestsByBeams,
    Syllables,
    LastLines,
    MMRestNumbersUnderTexts,
    OrnamentAccidentals,
    TrillAccidentals,
    TiesByOtherVoices,
    SlursFromFlags,
    TupletNumbersBySlurs,
    ArcsByStems,
    OrnamentCueNotes,
    HopoLetters,
    ArcsByAccidentals,
};

struct Rule {
    Shows shows;
    int (*check)(Score*, const Recording&);
    const char* what; // what the score fails to show when the rule sees too few items
};

// Every rule, run on every score in this order.
const Rule kRules[] = {
    { Shows::Dotted, checkDots, "the score shows its dotted chord-rests" },
    { Shows::Flagged, checkFlags, "the score shows its flagged chords" },
    { Shows::Signatures, checkSignatures, "the score shows its key and time signatures" },
    { Shows::FinalBarLines, checkFinalBarLines, "the score shows its final bar lines" },
    { Shows::MMRests, checkMMRests, "the score shows its multi-measure rests" },
    { Shows::FewLineStaffItems, checkFewLineStaves, "the score shows its staves of few lines and their items" },
    { Shows::TiesAtFlags, checkTiesClearOfFlags, "the score shows its ties at flagged notes" },
    { Shows::Fingerings, checkFingerings, "the score shows its fingerings" },
    { Shows::DynamicsAndLines, checkDynamicsAndHairpins, "the score shows its dynamics, hairpins and staff texts" },
    { Shows::MarksByTremolos, checkMarksClearOfTremolos, "the score shows its marks by tremolo notes" },
    { Shows::LyricWordGaps, checkLyricWordSpaces, "the score shows its lyric words" },
    { Shows::Marks, checkMarks, "the score shows its articulations and ornaments" },
    { Shows::ClefChanges, checkClefChanges, "the score shows its clef changes" },
    { Shows::TransposedNotes, checkWrittenPitches, "the score shows its transposing instruments" },
    { Shows::SmallNotes, checkSmallNotes, "the score shows its cue and grace notes" },
    { Shows::Arpeggios, checkArpeggios, "the score shows its arpeggios" },
    { Shows::HeadersFooters, checkHeadersFooters, "the score shows its headers and footers" },
    { Shows::Brackets, checkBrackets, "the score shows its brackets" },
    { Shows::DrumNotes, checkDrumNotes, "the score shows its drum notes" },
    { Shows::ChordFingerings, checkChordFingeringsApart, "the score shows its chords with fingerings" },
    { Shows::Lines, checkLines, "the score shows its lines" },
    { Shows::PedalReleases, checkPedalReleases, "the score shows its pedal releases" },
    { Shows::ExpressionsByDynamics, checkExpressionsBesideDynamics, "the score shows its expressions beside dynamics" },
    { Shows::TiesAtDots, checkTiesClearOfDots, "the score shows its ties at dotted notes" },
    { Shows::DotsBeforeNotes, checkDotsClearOfNextNotes, "the score shows its dotted notes before other notes" },
    { Shows::ChordSymbols, checkChordSymbolGlyphsApart, "the score shows its chord symbols" },
    { Shows::LyricHyphens, checkLyricHyphensVisible, "the score shows its hyphenated words" },
    { Shows::FingeringsByRests, checkFingeringsOffRests, "the score shows its fingerings by rests and notes" },
    { Shows::SpacedStaves, checkHeadsFlagsBarLinesApart, "the score shows its staves of heads, flags and bar lines" },
    { Shows::ChordSymbolPairs, checkChordSymbolsApart, "the score shows its neighbouring chord symbols" },
    { Shows::SlursBetweenChords, checkSlursAtOuterNotes, "the score shows its slurs between chords" },
    { Shows::Figures, checkFiguresClearOfNotes, "the score shows its figured bass" },
    { Shows::RepeatCourtesyClefs, checkRepeatCourtesyClefs, "the score shows its courtesy clefs at repeats" },
    { Shows::FigureLines, checkFiguresOnOneLine, "the score shows systems with several figured basses" },
    { Shows::UnbrokenStaves, checkStaffLinesUnbroken, "the score shows its systems of several measures" },
    { Shows::LyricHyphensAtRepeats, checkLyricHyphensAtRepeats, "the score shows its words broken at a repeat" },
    { Shows::CrossStaffBeams, checkCrossStaffBeamsFollowTheLine, "the score shows beams between the staves that follow the line" },
    { Shows::TabRests, checkTabRestDurations, "the score shows its rests on rhythm tablature" },
    { Shows::LyricsByBarLines, checkLyricsClearOfBarLines, "the score shows its lyrics beside bar lines between staves" },
    { Shows::OctaveStems, checkStemsAnOctaveLong, "the score shows its stems from the middle of the staff" },
    { Shows::FlagsBesideHeads, checkFlagsClearOfHeads, "the score shows its flags beside their heads" },
    { Shows::BeamPairs, checkBeamsApart, "the score shows its beams of two strokes or more" },
    { Shows::BeamsOverOtherInk, checkBeamsClearOfOtherInk, "the score shows its beams over other voices and grace notes" },
    { Shows::StemSides, checkStemSidesOnTabAndDrumStaves, "the score shows its stems on tablature and drum staves" },
    { Shows::CrossStaffBeamsThereAndBack, checkCrossStaffBeamsThereAndBack, "the score shows beams between the staves and back" },
    { Shows::RestsByBeams, checkRestsClearOfBeams, "the score shows its rests beside beams" },
    { Shows::Syllables, checkLyricsNotStruckThrough, "the score shows its syllables" },
    { Shows::LastLines, checkNoLoneLastBar, "the score shows the last line of a section after a line it shares a page with" },
    { Shows::MMRestNumbersUnderTexts, checkMMRestNumbersClearOfTexts, "the score shows texts over its multi-measure rests" },
    { Shows::OrnamentAccidentals, checkOrnamentAccidentals, "the score shows its ornaments' upper and lower notes" },
    { Shows::TrillAccidentals, checkTrillAccidentals, "the score shows its trill lines' auxiliary notes" },
    { Shows::TiesByOtherVoices, checkTiesClearOfOtherVoices, "the score shows its ties by another voice's heads" },
    { Shows::SlursFromFlags, checkSlursClearOfFlags, "the score shows its slurs from and to flagged notes" },
    { Shows::TupletNumbersBySlurs, checkTupletNumbersClearOfSlurs, "the score shows its tuplet numbers by slurs" },
    { Shows::ArcsByStems, checkArcsClearOfStems, "the score shows its hammer-on and tablature arcs by stems" },
    { Shows::OrnamentCueNotes, checkOrnamentCueNotes, "the score shows its ornaments' cue notes" },
    { Shows::HopoLetters, checkHopoLettersByTheirArcs, "the score shows its hammer-on and pull-off letters" },
    { Shows::ArcsByAccidentals, checkArcsClearOfAccidentals, "the score shows its slurs and arcs over accidentals" },
};

struct AtLeast {
    Shows shows;
    int count;
};

// A gallery score: its file, its pages, and what it is meant to show, so that a rule that
// finds nothing to check there fails.
struct GalleryScore {
    const char* file;
    size_t pages;
    std::vector<AtLeast> shows;
};

using S = Shows;

const GalleryScore kGallery[] = {
    // dotted notes, chords and rests: single and double dots, lines and spaces, two voices
    { "dots.tvxs", 1, { { S::Dotted, 14 }, { S::Flagged, 9 }, { S::Signatures, 1 }, { S::FinalBarLines, 1 } } },
    // unbeamed eighths to 32nds up and down, chords, grace notes with flags
    { "flags.tvxs", 1, { { S::Dotted, 1 }, { S::Flagged, 18 }, { S::Signatures, 1 }, { S::FinalBarLines, 1 } } },
    // line, section and page breaks: none of them adds a page
    { "breaks.tvxs", 1, { { S::Dotted, 1 }, { S::Signatures, 4 }, { S::FinalBarLines, 2 }, { S::OctaveStems, 29 } } },
    // key changes to and from C major, mid-line and at a system's end; mid-line time changes
    { "keys.tvxs", 1, { { S::Signatures, 12 }, { S::FinalBarLines, 1 } } },
    // choir over a braced piano; lyrics with hyphens and melismas; bar lines joined per staff
    { "choir.tvxs", 1, { { S::Signatures, 4 }, { S::FinalBarLines, 4 } } },
    // multi-measure rests around a rehearsal mark
    { "mmrests.tvxs", 1, { { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::MMRests, 2 } } },
    // tuplets and clusters
    { "tuplets.tvxs", 1, { { S::Signatures, 1 }, { S::FinalBarLines, 1 } } },
    // repeats and voltas with key and time changes
    { "repeats.tvxs", 1, { { S::Signatures, 8 }, { S::FinalBarLines, 1 } } },
    // a country dance with first and second endings, the first broken over a line
    { "voltas.tvxs", 1, { { S::Dotted, 4 }, { S::Signatures, 3 }, { S::FinalBarLines, 1 } } },
    // guitar with chord symbols over a tablature staff
    { "guitar.tvxs", 1, { { S::Dotted, 1 }, { S::Signatures, 2 }, { S::FinalBarLines, 2 } } },
    // two voices with grace notes over a cross-staff beam on a braced piano
    { "crossstaff.tvxs", 1, { { S::Dotted, 1 }, { S::Flagged, 2 }, { S::Signatures, 2 }, { S::FinalBarLines, 2 } } },
    // percussion staves of one, two and three lines over a four-line bass tablature
    { "percussion.tvxs", 1, { { S::Signatures, 4 }, { S::FewLineStaffItems, 76 } } },
    // a two-voice keyboard passage with tied flagged notes on both sides of the stems
    { "ties.tvxs", 1, { { S::Dotted, 9 }, { S::Flagged, 40 }, { S::Signatures, 2 }, { S::FinalBarLines, 2 }, { S::TiesAtFlags, 20 } } },
    // fingerings of both voices beside rests of the other on a braced piano
    { "fingering.tvxs", 1, { { S::Signatures, 2 }, { S::FinalBarLines, 2 }, { S::Fingerings, 22 }, { S::ChordFingerings, 8 } } },
    // articulations and ornaments above and below, on chords and in two voices
    { "marks.tvxs", 1, { { S::Signatures, 1 }, { S::Marks, 29 } } },
    // clef changes mid-measure and at a system's start; clarinet and horn at written pitch
    { "clefs.tvxs", 1, { { S::Dotted, 6 }, { S::Signatures, 3 }, { S::FinalBarLines, 3 }, { S::ClefChanges, 3 }, { S::TransposedNotes, 20 } } },
    // arpeggios on one and two staves, cue-size notes, grace notes after, beams over rests
    { "smallnotes.tvxs", 1, { { S::Signatures, 2 }, { S::FinalBarLines, 2 }, { S::SmallNotes, 7 }, { S::Arpeggios, 6 } } },
    // arpeggios over two voices of a staff and over both staves, the lower chords with sharps
    { "arpeggiovoices.tvxs", 1, { { S::Signatures, 2 }, { S::FinalBarLines, 2 }, { S::Arpeggios, 5 } } },
    // beamed eighths that fall from the upper staff into the lower one and rise back
    { "crossbeams.tvxs", 1, { { S::Signatures, 2 }, { S::FinalBarLines, 2 }, { S::CrossStaffBeams, 4 } } },
    // a drum set in two voices with cymbals, snare, toms and bass drum
    { "drumset.tvxs", 1, { { S::Signatures, 1 }, { S::DrumNotes, 60 } } },
    // an orchestral page: woodwinds, brass and strings bracketed, the violins sub-bracketed
    { "orchestra.tvxs", 1, { { S::Signatures, 12 }, { S::FinalBarLines, 12 }, { S::TransposedNotes, 30 }, { S::Brackets, 4 } } },
    // a song over two pages with title headers, page numbers and a copyright footer
    { "song.tvxs", 2, { { S::Signatures, 3 }, { S::FinalBarLines, 3 }, { S::HeadersFooters, 3 } } },
    // two voices on one staff with dynamics and hairpins, for all voices and for each voice
    { "dynamics.tvxs", 1, { { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::DynamicsAndLines, 24 } } },
    // whole notes with tremolo strokes and a dynamic, fingering, lyric or staff text under them
    { "tremolos.tvxs", 1, { { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::MarksByTremolos, 10 } } },
    // a verse of lyrics under eighths
    { "lyricwords.tvxs", 1, { { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::LyricWordGaps, 24 } } },
    // trills, octave lines up and down, pedals, a glissando, a text line and hairpins on a piano
    { "lines.tvxs", 1, { { S::Signatures, 2 }, { S::FinalBarLines, 2 }, { S::Lines, 11 } } },
    // a piano piece with pedal changes, "Ped." and release signs, the last pedal held to the end
    { "pedals.tvxs", 1, { { S::Dotted, 4 }, { S::Signatures, 6 }, { S::FinalBarLines, 2 }, { S::Lines, 9 }, { S::PedalReleases, 9 } } },
    // dynamics followed by expressions above and below, by a low note, at a hairpin's ends, in
    // two voices, and one voice's expression on the other voice's dynamic
    { "expressions.tvxs", 1, { { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::DynamicsAndLines, 23 }, { S::ExpressionsByDynamics, 9 } } },
    // a piano arioso: a syncopated alto and soprano of dotted eighths tied on past their flags,
    // dotted seconds in the left hand tied over the bar line with inside ties
    { "dottedties.tvxs", 1, { { S::Dotted, 10 }, { S::Flagged, 6 }, { S::Signatures, 2 }, { S::FinalBarLines, 2 }, { S::TiesAtDots, 12 } } },
    // a rhythm study in 7/8 of dotted sixteenths and thirty-seconds, five bars joined by no-break:
    // as many as squeezing can fit stay on one system, the last goes on to the next
    { "rhythmstudy.tvxs", 1, { { S::Dotted, 28 }, { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::DotsBeforeNotes, 27 }, { S::SpacedStaves, 3 } } },
    // a lead sheet of altered dominants: "B7(b9)", "E7(#9)", "Em7(b5)" and their kind; a
    // turnaround of two changes a bar kept on one squeezed line
    { "leadsheet.tvxs", 1, { { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::ChordSymbols, 24 }, { S::ChordSymbolPairs, 22 } } },
    // a four-part chorale with two verses, its second system of six bars kept together and
    // squeezed
    { "chorale.tvxs", 1, { { S::Signatures, 2 }, { S::FinalBarLines, 2 }, { S::LyricWordGaps, 30 }, { S::LyricHyphens, 11 }, { S::LyricsByBarLines, 26 } } },
    // a two-part invention in two voices a hand: fingerings of single notes after sixteenth rests
    // on one squeezed system
    { "fingerrests.tvxs", 1, { { S::Signatures, 2 }, { S::FinalBarLines, 2 }, { S::Fingerings, 39 }, { S::FingeringsByRests, 39 } } },
    // a violin air in sixths and thirds: slurs over double stops above and below, from a single
    // note to a double stop on the open string, over a held double stop
    { "violinair.tvxs", 1, { { S::Dotted, 2 }, { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::SlursBetweenChords, 9 } } },
    // a cue-size ossia staff over the violin staff it shadows, both with staccatos and tenutos
    // next to the heads, in one voice and in two, on single notes and in beams
    { "ossia.tvxs", 1, { { S::Signatures, 2 }, { S::FinalBarLines, 2 }, { S::Marks, 60 } } },
    // a sarabande bass line with figures: single figures, stacks of two with accidentals before
    // and after the digit, a lone sharp, and one under a low note below the staff
    { "sarabande.tvxs", 1, { { S::Dotted, 1 }, { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::Figures, 19 }, { S::FigureLines, 2 } } },
    // a repeat back into a passage in the bass clef set half way through the bar before it
    { "repeatclefs.tvxs", 1, { { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::ClefChanges, 2 }, { S::RepeatCourtesyClefs, 1 } } },
    // a cello's forty-six bars of rest in changing metre, locked onto one line: more than the
    // tightest squeeze can fit
    { "lockedline.tvxs", 1, { { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::UnbrokenStaves, 1 } } },
    // a verse over first and second endings: a word broken at the repeat, another hyphenated
    // within the first ending
    { "endings.tvxs", 1, { { S::Dotted, 1 }, { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::LyricHyphens, 3 }, { S::LyricHyphensAtRepeats, 1 } } },
    // guitar tablature that writes its rhythm: quarter, half, eighth and whole-bar rests among
    // single notes, beamed eighths and chords
    { "rhythmtab.tvxs", 1, { { S::FinalBarLines, 1 }, { S::TabRests, 5 } } },
    // flagged notes stemmed down: single and dotted notes above the middle line, chords with a
    // second at the bottom, up-stem chords with their top head beside the stem, and a lower voice
    // of shortened stems below the staff
    { "downflags.tvxs", 1, { { S::Dotted, 8 }, { S::Flagged, 43 }, { S::Signatures, 6 }, { S::FinalBarLines, 2 }, { S::FlagsBesideHeads, 41 } } },
    // an art song's grace sixteenths, beamed, alone and inside beamed sextuplets and sixteenths
    { "gracebeams.tvxs", 1, { { S::Signatures, 3 }, { S::FinalBarLines, 1 }, { S::SmallNotes, 21 }, { S::BeamPairs, 12 }, { S::BeamsOverOtherInk, 4 } } },
    // two voices crossing on one staff: beams of each voice over and through the other's heads
    { "voicebeams.tvxs", 1, { { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::BeamPairs, 2 }, { S::BeamsOverOtherInk, 5 } } },
    // a guitar on staff and tablature, stems through and beside the tablature, whose pick-up puts
    // the melody over a hidden rest; a snare on one line of beamed eighths and quarters
    { "tabstems.tvxs", 1, { { S::Signatures, 5 }, { S::FinalBarLines, 4 }, { S::DrumNotes, 11 }, { S::StemSides, 41 } } },
    // a left hand that climbs from a rest in the bass into the treble and back, both hands rising
    { "crossrest.tvxs", 1, { { S::Signatures, 2 }, { S::FinalBarLines, 2 }, { S::BeamPairs, 6 }, { S::CrossStaffBeamsThereAndBack, 6 } } },
    // a toccata of sixteenths and sixteenth rests in four-note beams, six bars joined on a line:
    // squeezed as tight as it goes, its rests beside the ends of the beams
    { "restbeams.tvxs", 1, { { S::Flagged, 4 }, { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::SpacedStaves, 4 }, { S::RestsByBeams, 44 } } },
    // a trombone part: multi-measure rests around rehearsal marks, a key change and a metre change
    // inside the rests, a tempo, a segno and a "D.S. al Fine" over rests, a repeat
    { "tbnpart.tvxs", 1, { { S::Dotted, 3 }, { S::Signatures, 6 }, { S::FinalBarLines, 1 }, { S::MMRests, 6 }, { S::MMRestNumbersUnderTexts, 2 } } },
    // a motet for eight voices and organ, ten staves a system: eighths a syllable each, the
    // words hyphenated, three bars joined on the squeezed system of page 2
    { "motet.tvxs", 2, { { S::Signatures, 10 }, { S::FinalBarLines, 10 }, { S::LyricWordGaps, 100 }, { S::LyricHyphens, 100 }, { S::Syllables, 300 } } },
    // an air for violin in thirty bars, whose lines of seven and eight bars would leave the last
    // bar alone on the last line
    { "lastbar.tvxs", 1, { { S::Dotted, 9 }, { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::LastLines, 1 } } },
    // a sonata movement in F: turns (one with a raised lower note), mordents, trills with
    // after-notes, an appoggiatura and an acciaccatura, sixteenth runs and sixteenth rests beside
    // beams, an Alberti bass
    { "sonata.tvxs", 1, { { S::Dotted, 2 }, { S::Signatures, 2 }, { S::FinalBarLines, 2 }, { S::Marks, 8 }, { S::SmallNotes, 6 },
                          { S::SlursBetweenChords, 3 }, { S::RestsByBeams, 3 }, { S::LastLines, 1 }, { S::ArcsByAccidentals, 1 } } },
    // a guitar study on a staff and a six-line tablature: hammer-ons and pull-offs, also under
    // beams and inside triplets, a slide, open-string bass notes
    { "estudio.tvxs", 1, { { S::Signatures, 4 }, { S::FinalBarLines, 2 }, { S::Lines, 2 }, { S::LastLines, 1 }, { S::HopoLetters, 18 } } },
    // an art song for voice and piano: grace notes inside the voice's triplets and the piano's
    // sextuplets, a melisma, hyphenated words
    { "nachtlied.tvxs", 2, { { S::Dotted, 2 }, { S::Signatures, 3 }, { S::FinalBarLines, 3 }, { S::SmallNotes, 9 },
                             { S::LyricWordGaps, 14 }, { S::LyricHyphens, 4 }, { S::Syllables, 23 } } },
    // a flute in B flat major: turns, trills and mordents whose upper or lower notes leave the
    // key, a trill with its upper note as a cue note, trill lines below the staff and a downward
    // mordent line, each with its accidental
    { "ornaments.tvxs", 1, { { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::Marks, 6 }, { S::Lines, 2 }, { S::OrnamentAccidentals, 8 }, { S::TrillAccidentals, 2 }, { S::OrnamentCueNotes, 1 } } },
    // a guitar melody in two voices on a staff and a tablature with stems beside it: hammer-ons
    // and pull-offs on beamed eighths and sixteenths, by the bass's notes
    { "hopotab.tvxs", 1, { { S::Signatures, 2 }, { S::FinalBarLines, 2 }, { S::ArcsByStems, 21 }, { S::HopoLetters, 32 }, { S::ArcsByAccidentals, 2 } } },
    // a song's triplets and sextuplets under slurs: a slur from a high note into a low triplet,
    // triplets slurred in the upper of two voices, a bracketed quarter triplet under a slur
    { "tupletslurs.tvxs", 1, { { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::SlursBetweenChords, 7 }, { S::TupletNumbersBySlurs, 6 } } },
    // an oboe's siciliano: flagged eighths slurred to quarters on the stem's side and the head's,
    // in one voice and in two
    { "slurflags.tvxs", 1, { { S::Flagged, 13 }, { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::SlursBetweenChords, 11 }, { S::SlursFromFlags, 11 } } },
    // an organ's two voices crossing: the alto held over the bar while the soprano dips a third
    // below it, the soprano held while the alto rises a third above, eighths running down
    // through a held note, a tied unison
    { "voiceties.tvxs", 1, { { S::Signatures, 1 }, { S::FinalBarLines, 1 }, { S::TiesByOtherVoices, 4 } } },
};

// A case is shown by its score file.
void PrintTo(const GalleryScore& c, std::ostream* os)
{
    *os << c.file;
}

// A case is named after its score file, without the extension.
std::string caseName(const ::testing::TestParamInfo<GalleryScore>& info)
{
    std::string name(info.param.file);
    name = name.substr(0, name.rfind('.'));
    std::replace_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

int atLeast(const GalleryScore& c, Shows shows)
{
    for (const AtLeast& a : c.shows) {
        if (a.shows == shows) {
            return a.count;
        }
    }
    return 0;
}

}

// The fixture is named for what a case is; it lives apart from the rules, which speak of the
// engraving's scores.
namespace gallery::cases {
class Score : public ::testing::TestWithParam<GalleryScore>
{
};

// The score is loaded through the preview's road, painted as the PDF writer paints it, and read
// back rule by rule; its SVG painting must be the same.
TEST_P(Score, checks)
{
    const GalleryScore& c = GetParam();
    // Everything the engine reports from loading to the last painting.
    const ivra::logger::testing::LineRecorder log;
    const tes::project::INotationProjectPtr project = galleryLoad(galleryDir() + c.file);
    ASSERT_TRUE(project) << "the gallery score loads";
    tes::engraving::Score* score = project->masterNotation()->masterScore();
    const Recording pdf = galleryPaintPdf(project->masterNotation()->notation());

    EXPECT_EQ(score->npages(), c.pages) << "a page ends at a page break or when the next system does not fit";
    EXPECT_EQ(pdf.pages, c.pages) << "every page is painted once";

    for (const Rule& rule : kRules) {
        EXPECT_GE(rule.check(score, pdf), atLeast(c, rule.shows)) << rule.what;
    }

    checkSvgPaintsAsPdf(pdf, galleryPaintSvg(score));
    checkNoBadCastLogged(log.lines);
    checkNoAssertionLogged(log.lines);
}

INSTANTIATE_TEST_SUITE_P(GalleryTests, Score, ::testing::ValuesIn(kGallery), caseName);
}
