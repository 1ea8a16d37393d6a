#include "factory.h"

#include "global/log.h"
#include "engraving/types/typesconv.h"
#include "engraving/rw/compat/dummyelement.h"
#include "itemcast.h"

#include "accidental.h"
#include "actionicon.h"
#include "ambitus.h"
#include "arpeggio.h"
#include "articulation.h"
#include "bagpipeembellishment.h"
#include "barline.h"
#include "beam.h"
#include "bend.h"
#include "bracket.h"
#include "bracketitem.h"
#include "breath.h"
#include "capo.h"
#include "chord.h"
#include "chordbracket.h"
#include "chordline.h"
#include "chordrest.h"
#include "clef.h"
#include "deadslapped.h"
#include "dynamic.h"
#include "expression.h"
#include "fbox.h"
#include "fsymbol.h"
#include "fermata.h"
#include "figuredbass.h"
#include "fingering.h"
#include "fretdiagram.h"
#include "glissando.h"
#include "gradualtempochange.h"
#include "guitarbend.h"
#include "hbox.h"
#include "hairpin.h"
#include "hammeronpulloff.h"
#include "harmonicmark.h"
#include "harmony.h"
#include "harppedaldiagram.h"
#include "image.h"
#include "instrumentchange.h"
#include "instrumentname.h"
#include "jump.h"
#include "keysig.h"
#include "laissezvib.h"
#include "layoutbreak.h"
#include "letring.h"
#include "lyrics.h"
#include "lyricsline.h"
#include "mmrest.h"
#include "mmrestrange.h"
#include "marker.h"
#include "measure.h"
#include "measurebase.h"
#include "measurenumber.h"
#include "measurerepeat.h"
#include "note.h"
#include "notedot.h"
#include "notehead.h"
#include "noteline.h"
#include "ornament.h"
#include "ottava.h"
#include "page.h"
#include "palmmute.h"
#include "parenthesis.h"
#include "part.h"
#include "partiallyricsline.h"
#include "partialtie.h"
#include "pedal.h"
#include "pickscrape.h"
#include "playcounttext.h"
#include "playtechannotation.h"
#include "rasgueado.h"
#include "rehearsalmark.h"
#include "rest.h"
#include "rootitem.h"
#include "score.h"
#include "segment.h"
#include "slur.h"
#include "soundflag.h"
#include "spacer.h"
#include "staff.h"
#include "stafflines.h"
#include "staffstate.h"
#include "stafftext.h"
#include "stafftypechange.h"
#include "staffvisibilityindicator.h"
#include "stem.h"
#include "stemslash.h"
#include "sticking.h"
#include "stringtunings.h"
#include "symbol.h"
#include "system.h"
#include "systemdivider.h"
#include "systemlockindicator.h"
#include "systemtext.h"
#include "tbox.h"
#include "tabdurationsymbol.h"
#include "tapping.h"
#include "tempotext.h"
#include "text.h"
#include "textline.h"
#include "tie.h"
#include "timesig.h"
#include "timetickanchor.h"
#include "tremolobar.h"
#include "tremolosinglechord.h"
#include "tremolotwochord.h"
#include "trill.h"
#include "tripletfeel.h"
#include "tuplet.h"
#include "vbox.h"
#include "vibrato.h"
#include "volta.h"
#include "whammybar.h"

using namespace tes::engraving;

namespace {
compat::DummyElement* dummyOf(const EngravingItem* parent)
{
    return parent->score()->rootItem()->dummy();
}

// Fermatas and fingerings start above the staff.
EngravingItem* placedAbove(EngravingItem* e)
{
    e->setFlag(ElementFlag::PLACE_ABOVE, true);
    return e;
}

bool isOneOf(const EngravingItem* e, std::initializer_list<ElementType> types)
{
    for (ElementType t : types) {
        if (e->type() == t) {
            return true;
        }
    }
    return false;
}
}

EngravingItem* Factory::doCreateItem(ElementType type, EngravingItem* parent)
{
    compat::DummyElement* dummy = dummyOf(parent);
    switch (type) {
    case ElementType::BAR_LINE:
        return new BarLine(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::CLEF:
        return new Clef(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::KEYSIG:
        return new KeySig(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::AMBITUS:
        return new Ambitus(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::TIMESIG:
        return new TimeSig(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::REST:
        return new Rest(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::MMREST:
        return new MMRest(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::BREATH:
        return new Breath(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::MEASURE_REPEAT:
        return new MeasureRepeat(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::DYNAMIC:
        return new Dynamic(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::EXPRESSION:
        return new Expression(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::FIGURED_BASS:
        return new FiguredBass(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::TEMPO_TEXT:
        return new TempoText(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::STAFF_TEXT:
        return new StaffText(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment(), TextStyleType::STAFF);
    case ElementType::SYSTEM_TEXT:
        return new SystemText(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment(), TextStyleType::SYSTEM, ElementType::SYSTEM_TEXT);
    case ElementType::PLAY_COUNT_TEXT:
        return new PlayCountText(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment(), TextStyleType::REPEAT_PLAY_COUNT);
    case ElementType::PLAYTECH_ANNOTATION:
        return new PlayTechAnnotation(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment(), PlayingTechniqueType::Natural, TextStyleType::STAFF);
    case ElementType::CAPO:
        return new Capo(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment(), TextStyleType::STAFF);
    case ElementType::STRING_TUNINGS:
        return new StringTunings(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment(), TextStyleType::STRING_TUNINGS);
    case ElementType::TRIPLET_FEEL:
        return new TripletFeel(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment(), TripletFeelType::NONE);
    case ElementType::REHEARSAL_MARK:
        return new RehearsalMark(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::FRET_DIAGRAM:
        return new FretDiagram(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::HARMONY:
        return new Harmony(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::HARP_DIAGRAM:
        return new HarpPedalDiagram(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::STICKING:
        return new Sticking(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::CHORD:
        return new Chord(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::TIME_TICK_ANCHOR:
        return new TimeTickAnchor(isOneOf(parent, { ElementType::SEGMENT }) ? static_cast<Segment*>(parent) : dummy->segment());
    case ElementType::INSTRUMENT_NAME:
        return new InstrumentName(isOneOf(parent, { ElementType::SYSTEM }) ? static_cast<System*>(parent) : dummy->system());
    case ElementType::SYSTEM_DIVIDER:
        return new SystemDivider(isOneOf(parent, { ElementType::SYSTEM }) ? static_cast<System*>(parent) : dummy->system());
    case ElementType::STAFF_VISIBILITY_INDICATOR:
        return new StaffVisibilityIndicator(isOneOf(parent, { ElementType::SYSTEM }) ? static_cast<System*>(parent) : dummy->system());
    case ElementType::MEASURE:
        return new Measure(isOneOf(parent, { ElementType::SYSTEM }) ? static_cast<System*>(parent) : dummy->system());
    case ElementType::HBOX:
        return new HBox(isOneOf(parent, { ElementType::SYSTEM }) ? static_cast<System*>(parent) : dummy->system());
    case ElementType::VBOX:
        return new VBox(isOneOf(parent, { ElementType::SYSTEM }) ? static_cast<System*>(parent) : dummy->system());
    case ElementType::TBOX:
        return new TBox(isOneOf(parent, { ElementType::SYSTEM }) ? static_cast<System*>(parent) : dummy->system());
    case ElementType::FBOX:
        return new FBox(isOneOf(parent, { ElementType::SYSTEM }) ? static_cast<System*>(parent) : dummy->system());
    case ElementType::MEASURE_NUMBER:
        return new MeasureNumber(isOneOf(parent, { ElementType::MEASURE }) ? static_cast<Measure*>(parent) : dummy->measure(), TextStyleType::MEASURE_NUMBER);
    case ElementType::MMREST_RANGE:
        return new MMRestRange(isOneOf(parent, { ElementType::MEASURE }) ? static_cast<Measure*>(parent) : dummy->measure());
    case ElementType::JUMP:
        return new Jump(isOneOf(parent, { ElementType::MEASURE }) ? static_cast<Measure*>(parent) : dummy->measure());
    case ElementType::TUPLET:
        return new Tuplet(isOneOf(parent, { ElementType::MEASURE }) ? static_cast<Measure*>(parent) : dummy->measure());
    case ElementType::SPACER:
        return new Spacer(isOneOf(parent, { ElementType::MEASURE }) ? static_cast<Measure*>(parent) : dummy->measure());
    case ElementType::LAYOUT_BREAK:
        return new LayoutBreak(isOneOf(parent, { ElementType::MEASURE, ElementType::HBOX, ElementType::VBOX, ElementType::TBOX, ElementType::FBOX }) ? static_cast<MeasureBase*>(parent) : dummy->measure());
    case ElementType::STAFFTYPE_CHANGE:
        return new StaffTypeChange(isOneOf(parent, { ElementType::MEASURE, ElementType::HBOX, ElementType::VBOX, ElementType::TBOX, ElementType::FBOX }) ? static_cast<MeasureBase*>(parent) : dummy->measure());
    case ElementType::ARPEGGIO:
        return new Arpeggio(isOneOf(parent, { ElementType::CHORD }) ? static_cast<Chord*>(parent) : dummy->chord(), ElementType::ARPEGGIO);
    case ElementType::CHORD_BRACKET:
        return new ChordBracket(isOneOf(parent, { ElementType::CHORD }) ? static_cast<Chord*>(parent) : dummy->chord());
    case ElementType::STEM:
        return new Stem(isOneOf(parent, { ElementType::CHORD }) ? static_cast<Chord*>(parent) : dummy->chord());
    case ElementType::NOTE:
        return new Note(isOneOf(parent, { ElementType::CHORD }) ? static_cast<Chord*>(parent) : dummy->chord());
    case ElementType::CHORDLINE:
        return new ChordLine(isOneOf(parent, { ElementType::CHORD }) ? static_cast<Chord*>(parent) : dummy->chord());
    case ElementType::TREMOLO_TWOCHORD:
        return new TremoloTwoChord(isOneOf(parent, { ElementType::CHORD }) ? static_cast<Chord*>(parent) : dummy->chord());
    case ElementType::TREMOLO_SINGLECHORD:
        return new TremoloSingleChord(isOneOf(parent, { ElementType::CHORD }) ? static_cast<Chord*>(parent) : dummy->chord());
    case ElementType::ARTICULATION:
        return new Articulation(isOneOf(parent, { ElementType::CHORD, ElementType::REST, ElementType::MMREST, ElementType::MEASURE_REPEAT }) ? static_cast<ChordRest*>(parent) : dummy->chord(), ElementType::ARTICULATION);
    case ElementType::ORNAMENT:
        return new Ornament(isOneOf(parent, { ElementType::CHORD, ElementType::REST, ElementType::MMREST, ElementType::MEASURE_REPEAT }) ? static_cast<ChordRest*>(parent) : dummy->chord());
    case ElementType::LYRICS:
        return new Lyrics(isOneOf(parent, { ElementType::CHORD, ElementType::REST, ElementType::MMREST, ElementType::MEASURE_REPEAT }) ? static_cast<ChordRest*>(parent) : dummy->chord());
    case ElementType::TAB_DURATION_SYMBOL:
        return new TabDurationSymbol(isOneOf(parent, { ElementType::CHORD, ElementType::REST, ElementType::MMREST, ElementType::MEASURE_REPEAT }) ? static_cast<ChordRest*>(parent) : dummy->chord());
    case ElementType::TAPPING:
        return new Tapping(isOneOf(parent, { ElementType::CHORD, ElementType::REST, ElementType::MMREST, ElementType::MEASURE_REPEAT }) ? static_cast<ChordRest*>(parent) : dummy->chord());
    case ElementType::LAISSEZ_VIB:
        return new LaissezVib(isOneOf(parent, { ElementType::NOTE }) ? static_cast<Note*>(parent) : dummy->note());
    case ElementType::PARTIAL_TIE:
        return new PartialTie(isOneOf(parent, { ElementType::NOTE }) ? static_cast<Note*>(parent) : dummy->note());
    case ElementType::FINGERING:
        return placedAbove(new Fingering(isOneOf(parent, { ElementType::NOTE }) ? static_cast<Note*>(parent) : dummy->note(), TextStyleType::FINGERING, ElementFlag::ON_STAFF));
    case ElementType::BEND:
        return new Bend(isOneOf(parent, { ElementType::NOTE }) ? static_cast<Note*>(parent) : dummy->note());
    case ElementType::NOTEHEAD:
        return new NoteHead(isOneOf(parent, { ElementType::NOTE }) ? static_cast<Note*>(parent) : dummy->note());
    case ElementType::GUITAR_BEND:
        return new GuitarBend(isOneOf(parent, { ElementType::NOTE }) ? static_cast<Note*>(parent) : dummy->note());
    case ElementType::NOTEDOT:
        if (parent->isRest()) {
            return new NoteDot(static_cast<Rest*>(parent));
        }
        return new NoteDot(parent->isNote() ? static_cast<Note*>(parent) : dummy->note());
    case ElementType::DEAD_SLAPPED:
        // Only a rest holds a dead-slapped mark: any other parent is refused, and
        // the reader skips the element.
        if (!parent->isRest()) {
            LOGD() << "DeadSlapped needs a rest as parent, not " << parent->typeName();
            return nullptr;
        }
        return new DeadSlapped(static_cast<Rest*>(parent));
    case ElementType::BAGPIPE_EMBELLISHMENT:
        return new BagpipeEmbellishment(parent);
    case ElementType::TEXT:
        return new Text(parent, TextStyleType::DEFAULT);
    case ElementType::SLUR:
        return new Slur(parent, ElementType::SLUR);
    case ElementType::TIE:
        return new Tie(parent);
    case ElementType::ACCIDENTAL:
        return new Accidental(parent);
    case ElementType::SYMBOL:
        return new Symbol(parent, ElementFlag::MOVABLE);
    case ElementType::FERMATA:
        return placedAbove(new Fermata(parent));
    case ElementType::MARKER:
        return new Marker(parent);
    case ElementType::SOUND_FLAG:
        return new SoundFlag(parent);
    case ElementType::INSTRUMENT_CHANGE:
        return new InstrumentChange(parent);
    case ElementType::TREMOLOBAR:
        return new TremoloBar(parent);
    case ElementType::VOLTA:
        return new Volta(parent);
    case ElementType::HAIRPIN:
        return new Hairpin(parent);
    case ElementType::OTTAVA:
        return new Ottava(parent);
    case ElementType::TRILL:
        return new Trill(parent);
    case ElementType::LET_RING:
        return new LetRing(parent);
    case ElementType::GRADUAL_TEMPO_CHANGE:
        return new GradualTempoChange(parent);
    case ElementType::VIBRATO:
        return new Vibrato(parent);
    case ElementType::PALM_MUTE:
        return new PalmMute(parent);
    case ElementType::WHAMMY_BAR:
        return new WhammyBar(parent);
    case ElementType::RASGUEADO:
        return new Rasgueado(parent);
    case ElementType::HARMONIC_MARK:
        return new HarmonicMark(parent);
    case ElementType::PICK_SCRAPE:
        return new PickScrape(parent);
    case ElementType::TEXTLINE:
        return new TextLine(parent, false);
    case ElementType::PEDAL:
        return new Pedal(parent);
    case ElementType::LYRICSLINE:
        return new LyricsLine(parent);
    case ElementType::PARTIAL_LYRICSLINE:
        return new PartialLyricsLine(parent);
    case ElementType::GLISSANDO:
        return new Glissando(parent);
    case ElementType::NOTELINE:
        return new NoteLine(parent);
    case ElementType::STAFF_STATE:
        return new StaffState(parent);
    case ElementType::IMAGE:
        return new Image(parent);
    case ElementType::FSYMBOL:
        return new FSymbol(parent);
    case ElementType::BRACKET:
        return new Bracket(parent);
    case ElementType::ACTION_ICON:
        return new ActionIcon(parent);
    case ElementType::PARENTHESIS:
        return new Parenthesis(parent);
    case ElementType::HAMMER_ON_PULL_OFF:
        return new HammerOnPullOff(parent);
    default:
        break;
    }
    LOG_DEBUG() << "Cannot create element of type " << static_cast<int>(type) << " (" << TConv::toXml(type).ascii() << ")";
    return nullptr;
}

EngravingItem* Factory::createItem(ElementType type, EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(type, parent);
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return e;
}

EngravingItem* Factory::createItemByName(const orva::AsciiStringView& name, EngravingItem* parent, bool isAccessibleEnabled)
{
    const ElementType type = TConv::fromXml(name, ElementType::INVALID, isAccessibleEnabled);
    if (type == ElementType::INVALID) {
        LOGE() << "Invalid type: " << std::string(name.ascii(), name.size());
        return nullptr;
    }
    return createItem(type, parent, isAccessibleEnabled);
}

Parenthesis* Factory::createParenthesis(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::PARENTHESIS, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Parenthesis*>(e);
}

Accidental* Factory::createAccidental(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::ACCIDENTAL, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Accidental*>(e);
}

Bracket* Factory::createBracket(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::BRACKET, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Bracket*>(e);
}

LyricsLine* Factory::createLyricsLine(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::LYRICSLINE, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<LyricsLine*>(e);
}

PartialLyricsLine* Factory::createPartialLyricsLine(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::PARTIAL_LYRICSLINE, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<PartialLyricsLine*>(e);
}

Slur* Factory::createSlur(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::SLUR, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Slur*>(e);
}

StaffState* Factory::createStaffState(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::STAFF_STATE, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<StaffState*>(e);
}

SoundFlag* Factory::createSoundFlag(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::SOUND_FLAG, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<SoundFlag*>(e);
}

Tie* Factory::createTie(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::TIE, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Tie*>(e);
}

TremoloBar* Factory::createTremoloBar(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::TREMOLOBAR, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<TremoloBar*>(e);
}

Hairpin* Factory::createHairpin(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::HAIRPIN, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Hairpin*>(e);
}

HammerOnPullOff* Factory::createHammerOnPullOff(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::HAMMER_ON_PULL_OFF, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<HammerOnPullOff*>(e);
}

Glissando* Factory::createGlissando(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::GLISSANDO, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Glissando*>(e);
}

Trill* Factory::createTrill(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::TRILL, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Trill*>(e);
}

Vibrato* Factory::createVibrato(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::VIBRATO, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Vibrato*>(e);
}

TextLine* Factory::createTextLine(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::TEXTLINE, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<TextLine*>(e);
}

Ottava* Factory::createOttava(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::OTTAVA, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Ottava*>(e);
}

LetRing* Factory::createLetRing(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::LET_RING, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<LetRing*>(e);
}

Marker* Factory::createMarker(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::MARKER, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Marker*>(e);
}

GradualTempoChange* Factory::createGradualTempoChange(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::GRADUAL_TEMPO_CHANGE, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<GradualTempoChange*>(e);
}

PalmMute* Factory::createPalmMute(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::PALM_MUTE, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<PalmMute*>(e);
}

WhammyBar* Factory::createWhammyBar(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::WHAMMY_BAR, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<WhammyBar*>(e);
}

Rasgueado* Factory::createRasgueado(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::RASGUEADO, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Rasgueado*>(e);
}

HarmonicMark* Factory::createHarmonicMark(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::HARMONIC_MARK, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<HarmonicMark*>(e);
}

PickScrape* Factory::createPickScrape(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::PICK_SCRAPE, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<PickScrape*>(e);
}

Volta* Factory::createVolta(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::VOLTA, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Volta*>(e);
}

Pedal* Factory::createPedal(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::PEDAL, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Pedal*>(e);
}

Harmony* Factory::createHarmony(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::HARMONY, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Harmony*>(e);
}

MMRest* Factory::createMMRest(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::MMREST, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<MMRest*>(e);
}

Symbol* Factory::createSymbol(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::SYMBOL, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Symbol*>(e);
}

FSymbol* Factory::createFSymbol(EngravingItem* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::FSYMBOL, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<FSymbol*>(e);
}

Ambitus* Factory::createAmbitus(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::AMBITUS, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Ambitus*>(e);
}

BarLine* Factory::createBarLine(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::BAR_LINE, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<BarLine*>(e);
}

Breath* Factory::createBreath(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::BREATH, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Breath*>(e);
}

Chord* Factory::createChord(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::CHORD, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Chord*>(e);
}

Clef* Factory::createClef(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::CLEF, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Clef*>(e);
}

Fermata* Factory::createFermata(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = placedAbove(new Fermata(reinterpret_cast<EngravingItem*>(parent)));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Fermata*>(e);
}

FiguredBass* Factory::createFiguredBass(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::FIGURED_BASS, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<FiguredBass*>(e);
}

FretDiagram* Factory::createFretDiagram(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::FRET_DIAGRAM, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<FretDiagram*>(e);
}

HarpPedalDiagram* Factory::createHarpPedalDiagram(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::HARP_DIAGRAM, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<HarpPedalDiagram*>(e);
}

KeySig* Factory::createKeySig(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::KEYSIG, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<KeySig*>(e);
}

MeasureRepeat* Factory::createMeasureRepeat(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::MEASURE_REPEAT, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<MeasureRepeat*>(e);
}

StringTunings* Factory::createStringTunings(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::STRING_TUNINGS, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<StringTunings*>(e);
}

RehearsalMark* Factory::createRehearsalMark(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::REHEARSAL_MARK, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<RehearsalMark*>(e);
}

InstrumentChange* Factory::createInstrumentChange(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = new InstrumentChange(reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<InstrumentChange*>(e);
}

Sticking* Factory::createSticking(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::STICKING, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Sticking*>(e);
}

Harmony* Factory::createHarmony(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::HARMONY, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Harmony*>(e);
}

TempoText* Factory::createTempoText(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::TEMPO_TEXT, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<TempoText*>(e);
}

TimeSig* Factory::createTimeSig(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::TIMESIG, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<TimeSig*>(e);
}

Dynamic* Factory::createDynamic(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::DYNAMIC, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Dynamic*>(e);
}

PlayCountText* Factory::createPlayCountText(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::PLAY_COUNT_TEXT, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<PlayCountText*>(e);
}

Capo* Factory::createCapo(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::CAPO, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Capo*>(e);
}

TimeTickAnchor* Factory::createTimeTickAnchor(Segment* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::TIME_TICK_ANCHOR, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<TimeTickAnchor*>(e);
}

Arpeggio* Factory::createArpeggio(Chord* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::ARPEGGIO, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Arpeggio*>(e);
}

ChordBracket* Factory::createChordBracket(Chord* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::CHORD_BRACKET, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<ChordBracket*>(e);
}

ChordLine* Factory::createChordLine(Chord* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::CHORDLINE, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<ChordLine*>(e);
}

Note* Factory::createNote(Chord* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::NOTE, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Note*>(e);
}

Stem* Factory::createStem(Chord* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::STEM, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Stem*>(e);
}

TremoloTwoChord* Factory::createTremoloTwoChord(Chord* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::TREMOLO_TWOCHORD, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<TremoloTwoChord*>(e);
}

TremoloSingleChord* Factory::createTremoloSingleChord(Chord* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::TREMOLO_SINGLECHORD, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<TremoloSingleChord*>(e);
}

Articulation* Factory::createArticulation(ChordRest* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::ARTICULATION, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Articulation*>(e);
}

Tapping* Factory::createTapping(ChordRest* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::TAPPING, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Tapping*>(e);
}

Ornament* Factory::createOrnament(ChordRest* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::ORNAMENT, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Ornament*>(e);
}

Lyrics* Factory::createLyrics(ChordRest* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::LYRICS, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Lyrics*>(e);
}

Bend* Factory::createBend(Note* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::BEND, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Bend*>(e);
}

LaissezVib* Factory::createLaissezVib(Note* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::LAISSEZ_VIB, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<LaissezVib*>(e);
}

NoteDot* Factory::createNoteDot(Note* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::NOTEDOT, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<NoteDot*>(e);
}

NoteLine* Factory::createNoteLine(Note* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = new NoteLine(reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<NoteLine*>(e);
}

PartialTie* Factory::createPartialTie(Note* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::PARTIAL_TIE, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<PartialTie*>(e);
}

Fingering* Factory::createFingering(Note* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::FINGERING, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Fingering*>(e);
}

GuitarBend* Factory::createGuitarBend(Note* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::GUITAR_BEND, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<GuitarBend*>(e);
}

DeadSlapped* Factory::createDeadSlapped(Rest* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::DEAD_SLAPPED, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<DeadSlapped*>(e);
}

NoteDot* Factory::createNoteDot(Rest* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::NOTEDOT, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<NoteDot*>(e);
}

LayoutBreak* Factory::createLayoutBreak(MeasureBase* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::LAYOUT_BREAK, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<LayoutBreak*>(e);
}

StaffTypeChange* Factory::createStaffTypeChange(MeasureBase* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::STAFFTYPE_CHANGE, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<StaffTypeChange*>(e);
}

Spacer* Factory::createSpacer(Measure* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::SPACER, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Spacer*>(e);
}

Tuplet* Factory::createTuplet(Measure* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::TUPLET, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Tuplet*>(e);
}

Jump* Factory::createJump(Measure* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::JUMP, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Jump*>(e);
}

Measure* Factory::createMeasure(System* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::MEASURE, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<Measure*>(e);
}

VBox* Factory::createVBox(System* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::VBOX, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<VBox*>(e);
}

HBox* Factory::createHBox(System* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::HBOX, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<HBox*>(e);
}

TBox* Factory::createTBox(System* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::TBOX, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<TBox*>(e);
}

FBox* Factory::createFBox(System* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::FBOX, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<FBox*>(e);
}

StaffVisibilityIndicator* Factory::createStaffVisibilityIndicator(System* parent, bool isAccessibleEnabled)
{
    EngravingItem* e = doCreateItem(ElementType::STAFF_VISIBILITY_INDICATOR, reinterpret_cast<EngravingItem*>(parent));
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return item_cast<StaffVisibilityIndicator*>(e);
}

std::shared_ptr<Accidental> Factory::makeAccidental(EngravingItem* parent)
{
    return std::shared_ptr<Accidental>(createAccidental(parent, true));
}

std::shared_ptr<Ambitus> Factory::makeAmbitus(Segment* parent)
{
    return std::shared_ptr<Ambitus>(createAmbitus(parent, true));
}

std::shared_ptr<Arpeggio> Factory::makeArpeggio(Chord* parent)
{
    return std::shared_ptr<Arpeggio>(createArpeggio(parent, true));
}

std::shared_ptr<ChordBracket> Factory::makeChordBracket(Chord* parent)
{
    return std::shared_ptr<ChordBracket>(createChordBracket(parent, true));
}

std::shared_ptr<Articulation> Factory::makeArticulation(ChordRest* parent)
{
    return std::shared_ptr<Articulation>(createArticulation(parent, true));
}

std::shared_ptr<Tapping> Factory::makeTapping(ChordRest* parent)
{
    return std::shared_ptr<Tapping>(createTapping(parent, true));
}

std::shared_ptr<Ornament> Factory::makeOrnament(ChordRest* parent)
{
    return std::shared_ptr<Ornament>(createOrnament(parent, true));
}

std::shared_ptr<BarLine> Factory::makeBarLine(Segment* parent)
{
    return std::shared_ptr<BarLine>(createBarLine(parent, true));
}

std::shared_ptr<Beam> Factory::makeBeam(System* parent)
{
    return std::shared_ptr<Beam>(createBeam(parent, true));
}

std::shared_ptr<Bend> Factory::makeBend(Note* parent)
{
    return std::shared_ptr<Bend>(createBend(parent, true));
}

std::shared_ptr<Bracket> Factory::makeBracket(EngravingItem* parent)
{
    return std::shared_ptr<Bracket>(createBracket(parent, true));
}

std::shared_ptr<Breath> Factory::makeBreath(Segment* parent)
{
    return std::shared_ptr<Breath>(createBreath(parent, true));
}

std::shared_ptr<Chord> Factory::makeChord(Segment* parent)
{
    return std::shared_ptr<Chord>(createChord(parent, true));
}

std::shared_ptr<ChordLine> Factory::makeChordLine(Chord* parent)
{
    return std::shared_ptr<ChordLine>(createChordLine(parent, true));
}

std::shared_ptr<Clef> Factory::makeClef(Segment* parent)
{
    return std::shared_ptr<Clef>(createClef(parent, true));
}

std::shared_ptr<Fermata> Factory::makeFermata(Segment* parent)
{
    return std::shared_ptr<Fermata>(createFermata(parent, true));
}

std::shared_ptr<FiguredBass> Factory::makeFiguredBass(Segment* parent)
{
    return std::shared_ptr<FiguredBass>(createFiguredBass(parent, true));
}

std::shared_ptr<FretDiagram> Factory::makeFretDiagram(Segment* parent)
{
    return std::shared_ptr<FretDiagram>(createFretDiagram(parent, true));
}

std::shared_ptr<HarpPedalDiagram> Factory::makeHarpPedalDiagram(Segment* parent)
{
    return std::shared_ptr<HarpPedalDiagram>(createHarpPedalDiagram(parent, true));
}

std::shared_ptr<KeySig> Factory::makeKeySig(Segment* parent)
{
    return std::shared_ptr<KeySig>(createKeySig(parent, true));
}

std::shared_ptr<LayoutBreak> Factory::makeLayoutBreak(MeasureBase* parent)
{
    return std::shared_ptr<LayoutBreak>(createLayoutBreak(parent, true));
}

std::shared_ptr<StringTunings> Factory::makeStringTunings(Segment* parent)
{
    return std::shared_ptr<StringTunings>(createStringTunings(parent, true));
}

std::shared_ptr<Note> Factory::makeNote(Chord* parent)
{
    return std::shared_ptr<Note>(createNote(parent, true));
}

std::shared_ptr<NoteLine> Factory::makeNoteLine(Note* parent)
{
    return std::shared_ptr<NoteLine>(createNoteLine(parent, true));
}

std::shared_ptr<Slur> Factory::makeSlur(EngravingItem* parent)
{
    return std::shared_ptr<Slur>(createSlur(parent, true));
}

std::shared_ptr<Spacer> Factory::makeSpacer(Measure* parent)
{
    return std::shared_ptr<Spacer>(createSpacer(parent, true));
}

std::shared_ptr<StaffTypeChange> Factory::makeStaffTypeChange(MeasureBase* parent)
{
    return std::shared_ptr<StaffTypeChange>(createStaffTypeChange(parent, true));
}

std::shared_ptr<TimeSig> Factory::makeTimeSig(Segment* parent)
{
    return std::shared_ptr<TimeSig>(createTimeSig(parent, true));
}

std::shared_ptr<TremoloTwoChord> Factory::makeTremoloTwoChord(Chord* parent)
{
    return std::shared_ptr<TremoloTwoChord>(createTremoloTwoChord(parent, true));
}

std::shared_ptr<TremoloSingleChord> Factory::makeTremoloSingleChord(Chord* parent)
{
    return std::shared_ptr<TremoloSingleChord>(createTremoloSingleChord(parent, true));
}

std::shared_ptr<TremoloBar> Factory::makeTremoloBar(EngravingItem* parent)
{
    return std::shared_ptr<TremoloBar>(createTremoloBar(parent, true));
}

std::shared_ptr<Hairpin> Factory::makeHairpin(EngravingItem* parent)
{
    return std::shared_ptr<Hairpin>(createHairpin(parent, true));
}

std::shared_ptr<HammerOnPullOff> Factory::makeHammerOnPullOff(EngravingItem* parent)
{
    return std::shared_ptr<HammerOnPullOff>(createHammerOnPullOff(parent, true));
}

std::shared_ptr<Glissando> Factory::makeGlissando(EngravingItem* parent)
{
    return std::shared_ptr<Glissando>(createGlissando(parent, true));
}

std::shared_ptr<GuitarBend> Factory::makeGuitarBend(Note* parent)
{
    return std::shared_ptr<GuitarBend>(createGuitarBend(parent, true));
}

std::shared_ptr<TextLine> Factory::makeTextLine(EngravingItem* parent)
{
    return std::shared_ptr<TextLine>(createTextLine(parent, true));
}

std::shared_ptr<Marker> Factory::makeMarker(EngravingItem* parent)
{
    return std::shared_ptr<Marker>(createMarker(parent, true));
}

std::shared_ptr<WhammyBar> Factory::makeWhammyBar(Segment* parent)
{
    return std::shared_ptr<WhammyBar>(createWhammyBar(reinterpret_cast<EngravingItem*>(parent), true));
}

std::shared_ptr<Capo> Factory::makeCapo(Segment* parent)
{
    return std::shared_ptr<Capo>(createCapo(parent, true));
}

BarLine* Factory::copyBarLine(const BarLine& src)
{
    BarLine* copy = new BarLine(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

ChordLine* Factory::copyChordLine(const ChordLine& src)
{
    ChordLine* copy = new ChordLine(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

Clef* Factory::copyClef(const Clef& src)
{
    Clef* copy = new Clef(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

DeadSlapped* Factory::copyDeadSlapped(const DeadSlapped& src)
{
    DeadSlapped* copy = new DeadSlapped(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

FretDiagram* Factory::copyFretDiagram(const FretDiagram& src)
{
    FretDiagram* copy = new FretDiagram(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

HarpPedalDiagram* Factory::copyHarpPedalDiagram(const HarpPedalDiagram& src)
{
    HarpPedalDiagram* copy = new HarpPedalDiagram(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

KeySig* Factory::copyKeySig(const KeySig& src)
{
    KeySig* copy = new KeySig(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

LaissezVib* Factory::copyLaissezVib(const LaissezVib& src)
{
    LaissezVib* copy = new LaissezVib(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

LayoutBreak* Factory::copyLayoutBreak(const LayoutBreak& src)
{
    LayoutBreak* copy = new LayoutBreak(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

Lyrics* Factory::copyLyrics(const Lyrics& src)
{
    Lyrics* copy = new Lyrics(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

LyricsLine* Factory::copyLyricsLine(const LyricsLine& src)
{
    LyricsLine* copy = new LyricsLine(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

Measure* Factory::copyMeasure(const Measure& src)
{
    Measure* copy = new Measure(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

MeasureRepeat* Factory::copyMeasureRepeat(const MeasureRepeat& src)
{
    MeasureRepeat* copy = new MeasureRepeat(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

StringTunings* Factory::copyStringTunings(const StringTunings& src)
{
    StringTunings* copy = new StringTunings(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

NoteDot* Factory::copyNoteDot(const NoteDot& src)
{
    NoteDot* copy = new NoteDot(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

PartialTie* Factory::copyPartialTie(const PartialTie& src)
{
    PartialTie* copy = new PartialTie(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

PartialLyricsLine* Factory::copyPartialLyricsLine(const PartialLyricsLine& src)
{
    PartialLyricsLine* copy = new PartialLyricsLine(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

StaffLines* Factory::copyStaffLines(const StaffLines& src)
{
    StaffLines* copy = new StaffLines(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

Stem* Factory::copyStem(const Stem& src)
{
    Stem* copy = new Stem(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

StemSlash* Factory::copyStemSlash(const StemSlash& src)
{
    StemSlash* copy = new StemSlash(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

Text* Factory::copyText(const Text& src)
{
    Text* copy = new Text(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

TimeSig* Factory::copyTimeSig(const TimeSig& src)
{
    TimeSig* copy = new TimeSig(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

TremoloTwoChord* Factory::copyTremoloTwoChord(const TremoloTwoChord& src)
{
    TremoloTwoChord* copy = new TremoloTwoChord(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

TremoloSingleChord* Factory::copyTremoloSingleChord(const TremoloSingleChord& src)
{
    TremoloSingleChord* copy = new TremoloSingleChord(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

Tuplet* Factory::copyTuplet(const Tuplet& src)
{
    Tuplet* copy = new Tuplet(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

SystemLockIndicator* Factory::copySystemLockIndicator(const SystemLockIndicator& src)
{
    SystemLockIndicator* copy = new SystemLockIndicator(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

Parenthesis* Factory::copyParenthesis(const Parenthesis& src)
{
    Parenthesis* copy = new Parenthesis(src);
    copy->setAccessibleEnabled(src.accessibleEnabled());
    return copy;
}

Beam* Factory::createBeam(System* parent, bool isAccessibleEnabled)
{
    Beam* b = new Beam(parent);
    b->setAccessibleEnabled(isAccessibleEnabled);
    return b;
}

BracketItem* Factory::createBracketItem(EngravingItem* parent)
{
    return new BracketItem(parent);
}

BracketItem* Factory::createBracketItem(EngravingItem* parent, BracketType a, int b)
{
    return new BracketItem(parent, a, b);
}

Page* Factory::createPage(RootItem* parent, bool isAccessibleEnabled)
{
    Page* p = new Page(parent);
    p->setAccessibleEnabled(isAccessibleEnabled);
    return p;
}

Rest* Factory::createRest(Segment* parent, bool isAccessibleEnabled)
{
    Rest* r = new Rest(parent);
    r->setAccessibleEnabled(isAccessibleEnabled);
    return r;
}

Segment* Factory::createSegment(Measure* parent, bool isAccessibleEnabled)
{
    Segment* s = new Segment(parent);
    s->setAccessibleEnabled(isAccessibleEnabled);
    return s;
}

Segment* Factory::createSegment(Measure* parent, SegmentType type, const Fraction& t, bool isAccessibleEnabled)
{
    Segment* s = new Segment(parent, type, t);
    s->setAccessibleEnabled(isAccessibleEnabled);
    return s;
}

Staff* Factory::createStaff(Part* parent)
{
    Staff* s = new Staff(parent);
    s->setPart(parent);
    return s;
}

StaffLines* Factory::createStaffLines(Measure* parent, bool isAccessibleEnabled)
{
    StaffLines* s = new StaffLines(parent);
    s->setAccessibleEnabled(isAccessibleEnabled);
    return s;
}

StaffText* Factory::createStaffText(Segment* parent, TextStyleType textStyleType, bool isAccessibleEnabled)
{
    StaffText* s = new StaffText(parent, textStyleType);
    s->setAccessibleEnabled(isAccessibleEnabled);
    return s;
}

Expression* Factory::createExpression(Segment* parent, bool isAccessibleEnabled)
{
    Expression* e = new Expression(parent);
    e->setAccessibleEnabled(isAccessibleEnabled);
    return e;
}

StemSlash* Factory::createStemSlash(Chord* parent, bool isAccessibleEnabled)
{
    StemSlash* s = new StemSlash(parent);
    s->setAccessibleEnabled(isAccessibleEnabled);
    return s;
}

System* Factory::createSystem(Page* parent, bool isAccessibleEnabled)
{
    System* s = new System(parent);
    s->setAccessibleEnabled(isAccessibleEnabled);
    return s;
}

SystemText* Factory::createSystemText(Segment* parent, TextStyleType textStyleType, ElementType type,
                                      bool isAccessibleEnabled)
{
    SystemText* s = new SystemText(parent, textStyleType, type);
    s->setAccessibleEnabled(isAccessibleEnabled);
    return s;
}

InstrumentChange* Factory::createInstrumentChange(Segment* parent, const Instrument&, bool isAccessibleEnabled)
{
    InstrumentChange* ic = new InstrumentChange(reinterpret_cast<EngravingItem*>(parent));
    ic->setAccessibleEnabled(isAccessibleEnabled);
    return ic;
}

Fingering* Factory::createFingering(Note* parent, TextStyleType textStyleType, bool isAccessibleEnabled)
{
    Fingering* f = new Fingering(parent, textStyleType);
    f->setFlag(ElementFlag::PLACE_ABOVE, true);
    f->setAccessibleEnabled(isAccessibleEnabled);
    return f;
}

Text* Factory::createText(EngravingItem* parent, TextStyleType tid, bool isAccessibleEnabled)
{
    Text* t = new Text(parent, tid);
    t->setAccessibleEnabled(isAccessibleEnabled);
    return t;
}

TripletFeel* Factory::createTripletFeel(Segment* parent, TripletFeelType type, bool isAccessibleEnabled)
{
    TripletFeel* t = new TripletFeel(parent, type);
    t->setAccessibleEnabled(isAccessibleEnabled);
    return t;
}

Marker* Factory::createMarker(EngravingItem* parent, TextStyleType tid, bool isAccessibleEnabled)
{
    Marker* m = new Marker(parent, tid);
    m->setAccessibleEnabled(isAccessibleEnabled);
    return m;
}

VBox* Factory::createVBox(const ElementType& type, System* parent, bool isAccessibleEnabled)
{
    VBox* b = new VBox(type, parent);
    b->setAccessibleEnabled(isAccessibleEnabled);
    return b;
}

VBox* Factory::createTitleVBox(System* parent, bool isAccessibleEnabled)
{
    VBox* b = new VBox(ElementType::VBOX, parent);
    b->setAccessibleEnabled(isAccessibleEnabled);
    b->setFlag(ElementFlag::SIZE_NOT_SPATIUM_DEPENDENT, true);
    b->setTick(Fraction(0, 1));
    return b;
}

Image* Factory::createImage(EngravingItem* parent)
{
    return new Image(parent);
}

PlayTechAnnotation* Factory::createPlayTechAnnotation(Segment* parent, PlayingTechniqueType techniqueType,
                                                      TextStyleType styleType, bool isAccessibleEnabled)
{
    PlayTechAnnotation* p = new PlayTechAnnotation(parent, techniqueType, styleType);
    p->setAccessibleEnabled(isAccessibleEnabled);
    return p;
}

SystemLockIndicator* Factory::createSystemLockIndicator(System* parent, const SystemLock* lock, bool isAccessibleEnabled)
{
    SystemLockIndicator* s = new SystemLockIndicator(parent, lock);
    s->setAccessibleEnabled(isAccessibleEnabled);
    return s;
}

Chord* Factory::copyChord(const Chord& src, bool link)
{
    Chord* c = new Chord(src, link);
    c->setAccessibleEnabled(src.accessibleEnabled());
    return c;
}

Note* Factory::copyNote(const Note& src, bool link)
{
    Note* n = new Note(src, link);
    n->setAccessibleEnabled(src.accessibleEnabled());
    return n;
}

Rest* Factory::copyRest(const Rest& src, bool link)
{
    Rest* r = new Rest(src, link);
    r->setAccessibleEnabled(src.accessibleEnabled());
    return r;
}

Tie* Factory::copyTie(const Tie& src)
{
    if (src.type() == ElementType::LAISSEZ_VIB) {
        return copyLaissezVib(static_cast<const LaissezVib&>(src));
    }
    Tie* t = new Tie(src);
    t->setAccessibleEnabled(src.accessibleEnabled());
    return t;
}
