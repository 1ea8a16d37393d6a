/*
 * Declares the layout entry points for text and text-like items in the TLayout namespace. Most
 * take the item read-only and write their results into the LayoutData passed beside it. The ones
 * that also take a LayoutContext read the score-wide layout state as well. A non-const item
 * pointer means the call may change the item itself, not only its layout data.
 */
#pragma once

// Texts and text-like items: staff and system texts, dynamics, markers, harmony, figured bass,
// fret and harp-pedal diagrams, lyrics.

#include "engraving/dom/capo.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/expression.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/figuredbassitem.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/instrumentname.h"
#include "engraving/dom/jump.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/playcounttext.h"
#include "engraving/dom/playtechannotation.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/soundflag.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/sticking.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/dom/systemtext.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/text.h"

namespace tes::engraving {
class Lyrics;
}

namespace tes::engraving::rendering::score {
class LayoutConfiguration;
class LayoutContext;

namespace TLayout {
void layoutText(const Text* item, Text::LayoutData* ldata);
void layoutInstrumentName(const InstrumentName* item, InstrumentName::LayoutData* ldata);
void layoutExpression(const Expression* item, Expression::LayoutData* ldata);
void layoutJump(const Jump* item, Jump::LayoutData* ldata);
// Takes the dynamic as non-const and the context as mutable, so laying it out may alter the
// dynamic's own properties as well as ldata.
void layoutDynamic(Dynamic* item, Dynamic::LayoutData* ldata, LayoutContext& ctx);
void layoutMarker(const Marker* item, Marker::LayoutData* ldata, LayoutContext& ctx);
void layoutTempoText(const TempoText* item, TempoText::LayoutData* ldata);
void layoutStaffText(const StaffText* item, StaffText::LayoutData* ldata);
void layoutSystemText(const SystemText* item, SystemText::LayoutData* ldata);
void layoutSoundFlag(const SoundFlag* item, SoundFlag::LayoutData* ldata);
void layoutPlayCountText(const PlayCountText* item, PlayCountText::LayoutData* ldata);
void layoutPlayTechAnnotation(const PlayTechAnnotation* item, PlayTechAnnotation::LayoutData* ldata);
void layoutCapo(const Capo* item, Capo::LayoutData* ldata);
void layoutStringTunings(StringTunings* item, StringTunings::LayoutData* ldata);
void layoutRehearsalMark(const RehearsalMark* item, RehearsalMark::LayoutData* ldata);
void layoutInstrumentChange(const InstrumentChange* item, InstrumentChange::LayoutData* ldata);
void layoutSticking(const Sticking* item, Sticking::LayoutData* ldata);
void layoutHarmony(const Harmony* item, Harmony::LayoutData* ldata, LayoutContext& ctx);
void layoutFiguredBass(const FiguredBass* item, FiguredBass::LayoutData* ldata, LayoutContext& ctx);
// Only reads the context, unlike the harmony and figured bass calls above, which take it mutable.
void layoutFiguredBassItem(const FiguredBassItem* item, FiguredBassItem::LayoutData* ldata,
                           const LayoutContext& ctx);
//! Rebuilds the diagram's text from its pedals (an undoable change) before the layout.
void layoutHarpPedalDiagram(HarpPedalDiagram* item, HarpPedalDiagram::LayoutData* ldata);
void layoutFretDiagram(FretDiagram* item, FretDiagram::LayoutData* ldata, LayoutContext& ctx);
// Has no LayoutData parameter; the lyrics item and the context are all it receives.
void layoutLyrics(Lyrics* item, LayoutContext& ctx);
// Reads and adjusts rehearsal-mark layout data passed in separately; no context is given, so it
// works from the mark and that data alone.
void checkRehearsalMarkVSBigTimeSig(const RehearsalMark* item, RehearsalMark::LayoutData* ldata);
}
}
