/*
 * Declares the TLayout free functions that place spanners on systems and lay out their per-system
 * segments. They are grouped as plain lines, text-line kinds, note-anchored lines, and ties with
 * guitar bends. Most take the element and a LayoutContext. fillTrillSegmentShape and
 * fillGuitarBendSegmentShape instead take a const segment plus a separate LayoutData to write
 * into. getNextLayoutSystemSegment receives a callback that turns a System into a SpannerSegment,
 * so building the segment stays with its caller.
 */
#pragma once

// Spanners across systems: the per-system segment of any line, text lines, hairpins, tempo
// changes, note-anchored lines, ties and guitar bends.

#include <functional>

#include "engraving/dom/engravingitem.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/trill.h"

namespace tes::engraving {
// These appear only as pointers, so declarations suffice. TrillSegment and GuitarBendSegment come
// in through the includes because a nested type such as TrillSegment::LayoutData cannot be named
// from a forward declaration.
class Glissando;
class GlissandoSegment;
class GradualTempoChange;
class GradualTempoChangeSegment;
class GuitarBend;
class Hairpin;
class HairpinSegment;
class HammerOnPullOff;
class HammerOnPullOffSegment;
class HammerOnPullOffText;
class HarmonicMarkSegment;
class LetRing;
class LetRingSegment;
class NoteLine;
class NoteLineSegment;
class Ottava;
class OttavaSegment;
class PalmMute;
class PalmMuteSegment;
class Pedal;
class PedalSegment;
class PickScrapeSegment;
class RasgueadoSegment;
class SLine;
class Spanner;
class SpannerSegment;
class System;
class TextLine;
class TextLineBase;
class TextLineBaseSegment;
class TextLineSegment;
class Tie;
class Trill;
class Vibrato;
class VibratoSegment;
class Volta;
class VoltaSegment;
class WhammyBarSegment;
}

namespace tes::engraving::rendering::score {
class LayoutConfiguration;
// The context is taken only by reference in these signatures, so a declaration is enough.
class LayoutContext;

namespace TLayout {
// Any line: its per-system segments, and the lines whose layout is the plain line layout
SpannerSegment* layoutSystem(SLine* line, System* system, LayoutContext& ctx);
void layoutSystemsDone(Spanner* item);
void layoutLine(SLine* item, LayoutContext& ctx);
void layoutVibrato(Vibrato* item, LayoutContext& ctx);
void layoutVoltaSegment(VoltaSegment* item, LayoutContext& ctx);
void layoutOttavaSegment(OttavaSegment* item, LayoutContext& ctx);
void layoutTrillSegment(TrillSegment* item, LayoutContext& ctx);
// The segment is read through a const pointer, and the shape goes into the LayoutData passed
// beside it, which need not be the segment's own.
void fillTrillSegmentShape(const TrillSegment* item, TrillSegment::LayoutData* ldata);
//! The trill takes its accidental, cue chord and side from its ornament.
void takeTrillOrnamentSettings(Trill* trill);
void layoutLetRingSegment(LetRingSegment* item, LayoutContext& ctx);
void layoutVibratoSegment(VibratoSegment* item, LayoutContext& ctx);
void layoutPalmMuteSegment(PalmMuteSegment* item, LayoutContext& ctx);
void layoutWhammyBarSegment(WhammyBarSegment* item, LayoutContext& ctx);
void layoutRasgueadoSegment(RasgueadoSegment* item, LayoutContext& ctx);
void layoutHarmonicMarkSegment(HarmonicMarkSegment* item, LayoutContext& ctx);
void layoutPickScrapeSegment(PickScrapeSegment* item, LayoutContext& ctx);
void layoutPedalSegment(PedalSegment* item, LayoutContext& ctx);
// This overloads the SLine version above. A call with an SLine* matches that one exactly, while a
// Spanner* resolves here. layoutSystemSLine is a separately named entry taking an SLine*.
SpannerSegment* layoutSystem(Spanner* spanner, System* system, LayoutContext& ctx);
SpannerSegment* layoutSystemSLine(SLine* line, System* system, LayoutContext& ctx);
// The callback gets the System and returns the segment to use, so each caller supplies how a
// segment is built.
SpannerSegment* getNextLayoutSystemSegment(Spanner* spanner, System* system,
                                           const std::function<SpannerSegment*(System*)>& createSegment);
double voltaMidEndSegmentStartX(const Volta* volta, const System* system, LayoutContext& ctx);
void layoutTextLine(TextLine* item, LayoutContext& ctx);
void layoutTextLineBase(TextLineBase* item, LayoutContext& ctx);
void layoutOttava(Ottava* item, LayoutContext& ctx);
void layoutPedal(Pedal* item, LayoutContext& ctx);
void layoutLetRing(LetRing* item, LayoutContext& ctx);
void layoutPalmMute(PalmMute* item, LayoutContext& ctx);
void layoutTrill(Trill* item, LayoutContext& ctx);
void layoutVolta(Volta* item, LayoutContext& ctx);
void layoutGradualTempoChange(GradualTempoChange* item, LayoutContext& ctx);

// Text lines, hairpins and gradual tempo changes
void layoutTextLineSegment(TextLineSegment* item, LayoutContext& ctx);
void layoutHairpinSegment(HairpinSegment* item, LayoutContext& ctx);
void manageTempoChangeSnapping(GradualTempoChangeSegment* item, LayoutContext& ctx);
void doLayoutGradualTempoChangeSegment(GradualTempoChangeSegment* item, LayoutContext& ctx);
void layoutTextLineBaseSegment(TextLineBaseSegment* item, LayoutContext& ctx);
// Returns the shape by value instead of storing it, and takes the segment as const.
Shape recalculateTextLineBaseSegmentShape(const TextLineBaseSegment* item);
void layoutHairpin(Hairpin* item, LayoutContext& ctx);
void manageHairpinSnapping(HairpinSegment* item, LayoutContext& ctx);
void layoutGradualTempoChangeSegment(GradualTempoChangeSegment* item, LayoutContext& ctx);

// Lines anchored to notes: glissandos, note lines, hammer-ons and pull-offs
void layoutGlissando(Glissando* item, LayoutContext& ctx);
void layoutGlissandoSegment(GlissandoSegment* item, LayoutContext& ctx);
void layoutNoteLine(NoteLine* item, LayoutContext& ctx);
void layoutNoteLineSegment(NoteLineSegment* item, LayoutContext& ctx);
void layoutHammerOnPullOffSegment(HammerOnPullOffSegment* item, LayoutContext& ctx);
// Writes into a general EngravingItem::LayoutData rather than a type-specific one, so any SLine's
// data fits this signature.
void layoutNoteAnchoredLine(SLine* line, EngravingItem::LayoutData* ldata, LayoutContext& ctx);
void layoutHammerOnPullOff(HammerOnPullOff* item, LayoutContext& ctx);
void layoutHammerOnPullOffText(HammerOnPullOffText* item, LayoutContext& ctx);

// Ties and guitar bends
void layoutTie(Tie* item, LayoutContext& ctx);
// Unlike the other layout functions declared here, this one is given the System explicitly.
void layoutGuitarBend(GuitarBend* item, LayoutContext& ctx, System* system);
void layoutGuitarBendSegment(GuitarBendSegment* item, LayoutContext& ctx);
void fillGuitarBendSegmentShape(const GuitarBendSegment* item, GuitarBendSegment::LayoutData* ldata);
}
}
