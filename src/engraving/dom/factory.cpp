/*
 * Builds engraving items from an element type, an XML type name or a concrete class, and copies
 * existing ones. doCreateItem holds the switch from type to constructor. createItem,
 * createItemByName and every creator generated by TES_TYPED_CREATOR go through it and then set the
 * accessibility flag. When an item needs a parent of a certain class and the given parent is of
 * another class, the switch hangs the item under the matching part of the score's dummy element.
 * The hand-written creators construct directly on an already typed parent. Makers wrap a creator's
 * result in a shared pointer, and copiers copy-construct while keeping the source's accessibility
 * flag.
 */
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
// Precondition for every creation through the switch: the parent must be non-null and belong to a
// score with a root item, because all three are dereferenced here.
compat::DummyElement* dummyOf(const EngravingItem* parent)
{
    return parent->score()->rootItem()->dummy();
}

// Fermatas and fingerings start above the staff.
template<typename T>
T* placedAbove(T* e)
{
    // Returns its argument, so it can wrap a new-expression inline, as the fermata and fingering
    // cases do.
    e->setFlag(ElementFlag::PLACE_ABOVE, true);
    return e;
}

template<typename T>
T* withAccessibility(T* e, bool isAccessibleEnabled)
{
    // Used by the direct creators and by copyOf. It sets the flag and hands back the same pointer
    // for chaining.
    e->setAccessibleEnabled(isAccessibleEnabled);
    return e;
}

template<typename T>
T* copyOf(const T& src)
{
    // Copy-constructs through T's own copy constructor, so the copy's class is the static type T.
    // The copy takes the source's accessibility setting, not a caller's.
    return withAccessibility(new T(src), src.accessibleEnabled());
}

// An item that needs a parent of one kind hangs under the given parent if it is
// of that kind, and under the score's dummy of that kind otherwise: a reader can
// make an item before it knows where the item goes.
Segment* segmentOr(EngravingItem* parent, compat::DummyElement* dummy)
{
    // Example: a Clef created with a Measure as parent goes under the dummy's segment, because
    // isSegment is false for the measure.
    return parent->isSegment() ? static_cast<Segment*>(parent) : dummy->segment();
}

System* systemOr(EngravingItem* parent, compat::DummyElement* dummy)
{
    return parent->isSystem() ? static_cast<System*>(parent) : dummy->system();
}

Measure* measureOr(EngravingItem* parent, compat::DummyElement* dummy)
{
    return parent->isMeasure() ? static_cast<Measure*>(parent) : dummy->measure();
}

MeasureBase* measureBaseOr(EngravingItem* parent, compat::DummyElement* dummy)
{
    // A parent that is not a MeasureBase falls back to the dummy's measure.
    return parent->isMeasureBase() ? static_cast<MeasureBase*>(parent) : dummy->measure();
}

Chord* chordOr(EngravingItem* parent, compat::DummyElement* dummy)
{
    return parent->isChord() ? static_cast<Chord*>(parent) : dummy->chord();
}

ChordRest* chordRestOr(EngravingItem* parent, compat::DummyElement* dummy)
{
    // There is no dummy ChordRest, so the dummy chord stands in.
    return parent->isChordRest() ? static_cast<ChordRest*>(parent) : dummy->chord();
}

Note* noteOr(EngravingItem* parent, compat::DummyElement* dummy)
{
    return parent->isNote() ? static_cast<Note*>(parent) : dummy->note();
}

// The one body of every typed creator: the type switch chooses the parent and
// makes the item, the creator sets accessibility and checks the class.
template<typename T>
T* createTyped(ElementType type, EngravingItem* parent, bool isAccessibleEnabled)
{
    // doCreateItem returns null for an unhandled type or a refused parent. In that case the flag
    // is skipped and null is passed on to item_cast.
    EngravingItem* e = Factory::doCreateItem(type, parent);
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    // The switch chooses the class from the type, so each macro use must pair the class name with
    // its own ElementType.
    return item_cast<T*>(e);
}
}

// Each typed creator, maker and copier is one line below.
#define TES_TYPED_CREATOR(Item, ParentClass, TYPE) \
    Item* Factory::create##Item(ParentClass* parent, bool isAccessibleEnabled) \
    { \
        return createTyped<Item>(ElementType::TYPE, parent, isAccessibleEnabled); \
    }

// make##Item needs a create##Item that takes the same parent class. It always enables
// accessibility, and the shared pointer takes ownership of the raw pointer.
#define TES_MAKER(Item, ParentClass) \
    std::shared_ptr<Item> Factory::make##Item(ParentClass* parent) \
    { \
        return std::shared_ptr<Item>(create##Item(parent, true)); \
    }

// copy##Item goes through copyOf, so the copy is built as exactly the Item class named in the
// macro.
#define TES_COPIER(Item) \
    Item* Factory::copy##Item(const Item& src) \
    { \
        return copyOf(src); \
    }

EngravingItem* Factory::doCreateItem(ElementType type, EngravingItem* parent)
{
    // Fetched once before the switch, even for types that never use it, so the dummyOf
    // precondition applies to every type.
    compat::DummyElement* dummy = dummyOf(parent);
    switch (type) {
    case ElementType::BAR_LINE:
        return new BarLine(segmentOr(parent, dummy));
    case ElementType::CLEF:
        return new Clef(segmentOr(parent, dummy));
    case ElementType::KEYSIG:
        return new KeySig(segmentOr(parent, dummy));
    case ElementType::AMBITUS:
        return new Ambitus(segmentOr(parent, dummy));
    case ElementType::TIMESIG:
        return new TimeSig(segmentOr(parent, dummy));
    case ElementType::REST:
        return new Rest(segmentOr(parent, dummy));
    case ElementType::MMREST:
        return new MMRest(segmentOr(parent, dummy));
    case ElementType::BREATH:
        return new Breath(segmentOr(parent, dummy));
    case ElementType::MEASURE_REPEAT:
        return new MeasureRepeat(segmentOr(parent, dummy));
    case ElementType::DYNAMIC:
        return new Dynamic(segmentOr(parent, dummy));
    case ElementType::EXPRESSION:
        return new Expression(segmentOr(parent, dummy));
    case ElementType::FIGURED_BASS:
        return new FiguredBass(segmentOr(parent, dummy));
    case ElementType::TEMPO_TEXT:
        return new TempoText(segmentOr(parent, dummy));
    case ElementType::STAFF_TEXT:
        // Constructors that need a style, technique or feel get fixed starting values here.
        // Callers who want other values use createStaffText, createSystemText,
        // createPlayTechAnnotation or createTripletFeel.
        return new StaffText(segmentOr(parent, dummy), TextStyleType::STAFF);
    case ElementType::SYSTEM_TEXT:
        return new SystemText(segmentOr(parent, dummy), TextStyleType::SYSTEM, ElementType::SYSTEM_TEXT);
    case ElementType::PLAY_COUNT_TEXT:
        return new PlayCountText(segmentOr(parent, dummy), TextStyleType::REPEAT_PLAY_COUNT);
    case ElementType::PLAYTECH_ANNOTATION:
        return new PlayTechAnnotation(segmentOr(parent, dummy), PlayingTechniqueType::Natural, TextStyleType::STAFF);
    case ElementType::CAPO:
        return new Capo(segmentOr(parent, dummy), TextStyleType::STAFF);
    case ElementType::STRING_TUNINGS:
        return new StringTunings(segmentOr(parent, dummy), TextStyleType::STRING_TUNINGS);
    case ElementType::TRIPLET_FEEL:
        return new TripletFeel(segmentOr(parent, dummy), TripletFeelType::NONE);
    case ElementType::REHEARSAL_MARK:
        return new RehearsalMark(segmentOr(parent, dummy));
    case ElementType::FRET_DIAGRAM:
        return new FretDiagram(segmentOr(parent, dummy));
    case ElementType::HARMONY:
        return new Harmony(segmentOr(parent, dummy));
    case ElementType::HARP_DIAGRAM:
        return new HarpPedalDiagram(segmentOr(parent, dummy));
    case ElementType::STICKING:
        return new Sticking(segmentOr(parent, dummy));
    case ElementType::CHORD:
        return new Chord(segmentOr(parent, dummy));
    case ElementType::TIME_TICK_ANCHOR:
        return new TimeTickAnchor(segmentOr(parent, dummy));
    case ElementType::INSTRUMENT_NAME:
        // These items need a System, including measures and frame boxes. A parent that is not a
        // system puts them under the dummy's system.
        return new InstrumentName(systemOr(parent, dummy));
    case ElementType::SYSTEM_DIVIDER:
        return new SystemDivider(systemOr(parent, dummy));
    case ElementType::STAFF_VISIBILITY_INDICATOR:
        return new StaffVisibilityIndicator(systemOr(parent, dummy));
    case ElementType::MEASURE:
        return new Measure(systemOr(parent, dummy));
    case ElementType::HBOX:
        return new HBox(systemOr(parent, dummy));
    case ElementType::VBOX:
        return new VBox(systemOr(parent, dummy));
    case ElementType::TBOX:
        return new TBox(systemOr(parent, dummy));
    case ElementType::FBOX:
        return new FBox(systemOr(parent, dummy));
    case ElementType::MEASURE_NUMBER:
        // These items need a Measure. Tuplets are parented to a measure, or to the dummy's
        // measure, never to a chord.
        return new MeasureNumber(measureOr(parent, dummy), TextStyleType::MEASURE_NUMBER);
    case ElementType::MMREST_RANGE:
        return new MMRestRange(measureOr(parent, dummy));
    case ElementType::JUMP:
        return new Jump(measureOr(parent, dummy));
    case ElementType::TUPLET:
        return new Tuplet(measureOr(parent, dummy));
    case ElementType::SPACER:
        return new Spacer(measureOr(parent, dummy));
    case ElementType::LAYOUT_BREAK:
        return new LayoutBreak(measureBaseOr(parent, dummy));
    case ElementType::STAFFTYPE_CHANGE:
        return new StaffTypeChange(measureBaseOr(parent, dummy));
    case ElementType::ARPEGGIO:
        // These items need a Chord. A rest or any other parent that is not a chord is replaced by
        // the dummy chord.
        return new Arpeggio(chordOr(parent, dummy), ElementType::ARPEGGIO);
    case ElementType::CHORD_BRACKET:
        return new ChordBracket(chordOr(parent, dummy));
    case ElementType::STEM:
        return new Stem(chordOr(parent, dummy));
    case ElementType::NOTE:
        return new Note(chordOr(parent, dummy));
    case ElementType::CHORDLINE:
        return new ChordLine(chordOr(parent, dummy));
    case ElementType::TREMOLO_TWOCHORD:
        return new TremoloTwoChord(chordOr(parent, dummy));
    case ElementType::TREMOLO_SINGLECHORD:
        return new TremoloSingleChord(chordOr(parent, dummy));
    case ElementType::ARTICULATION:
        // These items need a ChordRest, so a rest is kept as parent here, while the chord-only
        // cases above would replace it.
        return new Articulation(chordRestOr(parent, dummy), ElementType::ARTICULATION);
    case ElementType::ORNAMENT:
        return new Ornament(chordRestOr(parent, dummy));
    case ElementType::LYRICS:
        return new Lyrics(chordRestOr(parent, dummy));
    case ElementType::TAB_DURATION_SYMBOL:
        return new TabDurationSymbol(chordRestOr(parent, dummy));
    case ElementType::TAPPING:
        return new Tapping(chordRestOr(parent, dummy));
    case ElementType::LAISSEZ_VIB:
        return new LaissezVib(noteOr(parent, dummy));
    case ElementType::PARTIAL_TIE:
        return new PartialTie(noteOr(parent, dummy));
    case ElementType::FINGERING:
        return placedAbove(new Fingering(noteOr(parent, dummy), TextStyleType::FINGERING, ElementFlag::ON_STAFF));
    case ElementType::BEND:
        return new Bend(noteOr(parent, dummy));
    case ElementType::NOTEHEAD:
        return new NoteHead(noteOr(parent, dummy));
    case ElementType::GUITAR_BEND:
        return new GuitarBend(noteOr(parent, dummy));
    case ElementType::NOTEDOT:
        // A note dot may sit on a rest or on a note. The rest test comes first because noteOr
        // would otherwise swap the rest for the dummy note.
        if (parent->isRest()) {
            return new NoteDot(static_cast<Rest*>(parent));
        }
        return new NoteDot(noteOr(parent, dummy));
    case ElementType::DEAD_SLAPPED:
        // Only a rest holds a dead-slapped mark: any other parent is refused, and
        // the reader skips the element.
        if (!parent->isRest()) {
            LOGD() << "DeadSlapped needs a rest as parent, not " << parent->typeName();
            return nullptr;
        }
        return new DeadSlapped(static_cast<Rest*>(parent));
    case ElementType::BAGPIPE_EMBELLISHMENT:
        // From here on the given parent is used as is, with no class check and no dummy fallback.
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
    // Types without a case end here, for example BEAM, PAGE, SEGMENT or STEM_SLASH. The type is
    // logged by number and XML name, and null is returned. Such items come only from their own
    // creators below, such as createBeam.
    LOG_DEBUG() << "Cannot create element of type " << static_cast<int>(type) << " (" << TConv::toXml(type).ascii() << ")";
    return nullptr;
}

EngravingItem* Factory::createItem(ElementType type, EngravingItem* parent, bool isAccessibleEnabled)
{
    // Follows the same path as the typed creators but skips the class cast, so the caller gets a
    // base pointer.
    EngravingItem* e = doCreateItem(type, parent);
    if (e) {
        e->setAccessibleEnabled(isAccessibleEnabled);
    }
    return e;
}

EngravingItem* Factory::createItemByName(const orva::AsciiStringView& name, EngravingItem* parent, bool isAccessibleEnabled)
{
    // An unknown name maps to INVALID, which is logged and returns null before the switch runs. A
    // known name whose type has no case still gets null from doCreateItem.
    const ElementType type = TConv::fromXml(name, ElementType::INVALID, isAccessibleEnabled);
    if (type == ElementType::INVALID) {
        LOGE() << "Invalid type: " << std::string(name.ascii(), name.size());
        return nullptr;
    }
    return createItem(type, parent, isAccessibleEnabled);
}

// Example: this line defines createParenthesis(EngravingItem*, bool), which runs doCreateItem with
// PARENTHESIS and casts the result to Parenthesis*. The parent class in each line only sets the
// signature; the switch still decides which parent the item gets.
TES_TYPED_CREATOR(Parenthesis, EngravingItem, PARENTHESIS)
TES_TYPED_CREATOR(Accidental, EngravingItem, ACCIDENTAL)
TES_TYPED_CREATOR(Bracket, EngravingItem, BRACKET)
TES_TYPED_CREATOR(LyricsLine, EngravingItem, LYRICSLINE)
TES_TYPED_CREATOR(PartialLyricsLine, EngravingItem, PARTIAL_LYRICSLINE)
TES_TYPED_CREATOR(Slur, EngravingItem, SLUR)
TES_TYPED_CREATOR(StaffState, EngravingItem, STAFF_STATE)
TES_TYPED_CREATOR(SoundFlag, EngravingItem, SOUND_FLAG)
TES_TYPED_CREATOR(Tie, EngravingItem, TIE)
TES_TYPED_CREATOR(TremoloBar, EngravingItem, TREMOLOBAR)
TES_TYPED_CREATOR(Hairpin, EngravingItem, HAIRPIN)
TES_TYPED_CREATOR(HammerOnPullOff, EngravingItem, HAMMER_ON_PULL_OFF)
TES_TYPED_CREATOR(Glissando, EngravingItem, GLISSANDO)
TES_TYPED_CREATOR(Trill, EngravingItem, TRILL)
TES_TYPED_CREATOR(Vibrato, EngravingItem, VIBRATO)
TES_TYPED_CREATOR(TextLine, EngravingItem, TEXTLINE)
TES_TYPED_CREATOR(Ottava, EngravingItem, OTTAVA)
TES_TYPED_CREATOR(LetRing, EngravingItem, LET_RING)
TES_TYPED_CREATOR(Marker, EngravingItem, MARKER)
TES_TYPED_CREATOR(GradualTempoChange, EngravingItem, GRADUAL_TEMPO_CHANGE)
TES_TYPED_CREATOR(PalmMute, EngravingItem, PALM_MUTE)
TES_TYPED_CREATOR(WhammyBar, EngravingItem, WHAMMY_BAR)
TES_TYPED_CREATOR(Rasgueado, EngravingItem, RASGUEADO)
TES_TYPED_CREATOR(HarmonicMark, EngravingItem, HARMONIC_MARK)
TES_TYPED_CREATOR(PickScrape, EngravingItem, PICK_SCRAPE)
TES_TYPED_CREATOR(Volta, EngravingItem, VOLTA)
TES_TYPED_CREATOR(Pedal, EngravingItem, PEDAL)
TES_TYPED_CREATOR(Harmony, EngravingItem, HARMONY)
TES_TYPED_CREATOR(MMRest, EngravingItem, MMREST)
TES_TYPED_CREATOR(Symbol, EngravingItem, SYMBOL)
TES_TYPED_CREATOR(FSymbol, EngravingItem, FSYMBOL)
TES_TYPED_CREATOR(Ambitus, Segment, AMBITUS)
TES_TYPED_CREATOR(BarLine, Segment, BAR_LINE)
TES_TYPED_CREATOR(Breath, Segment, BREATH)
TES_TYPED_CREATOR(Chord, Segment, CHORD)
TES_TYPED_CREATOR(Clef, Segment, CLEF)

Fermata* Factory::createFermata(Segment* parent, bool isAccessibleEnabled)
{
    // Written out by hand rather than generated. It constructs directly on the given segment,
    // skipping the switch's dummy handling, and places the fermata above just as the switch case
    // does.
    return withAccessibility(placedAbove(new Fermata(parent)), isAccessibleEnabled);
}

TES_TYPED_CREATOR(FiguredBass, Segment, FIGURED_BASS)
TES_TYPED_CREATOR(FretDiagram, Segment, FRET_DIAGRAM)
TES_TYPED_CREATOR(HarpPedalDiagram, Segment, HARP_DIAGRAM)
TES_TYPED_CREATOR(KeySig, Segment, KEYSIG)
TES_TYPED_CREATOR(MeasureRepeat, Segment, MEASURE_REPEAT)
TES_TYPED_CREATOR(StringTunings, Segment, STRING_TUNINGS)
TES_TYPED_CREATOR(RehearsalMark, Segment, REHEARSAL_MARK)

InstrumentChange* Factory::createInstrumentChange(Segment* parent, bool isAccessibleEnabled)
{
    // Constructs directly on the given segment without calling the switch.
    return withAccessibility(new InstrumentChange(parent), isAccessibleEnabled);
}

// Harmony has two creators: this one takes a Segment and the one above takes any item. Both reach
// the switch, where a parent that is not a segment is replaced by the dummy segment.
TES_TYPED_CREATOR(Sticking, Segment, STICKING)
TES_TYPED_CREATOR(Harmony, Segment, HARMONY)
TES_TYPED_CREATOR(TempoText, Segment, TEMPO_TEXT)
TES_TYPED_CREATOR(TimeSig, Segment, TIMESIG)
TES_TYPED_CREATOR(Dynamic, Segment, DYNAMIC)
TES_TYPED_CREATOR(PlayCountText, Segment, PLAY_COUNT_TEXT)
TES_TYPED_CREATOR(Capo, Segment, CAPO)
TES_TYPED_CREATOR(TimeTickAnchor, Segment, TIME_TICK_ANCHOR)
TES_TYPED_CREATOR(Arpeggio, Chord, ARPEGGIO)
TES_TYPED_CREATOR(ChordBracket, Chord, CHORD_BRACKET)
TES_TYPED_CREATOR(ChordLine, Chord, CHORDLINE)
TES_TYPED_CREATOR(Note, Chord, NOTE)
TES_TYPED_CREATOR(Stem, Chord, STEM)
TES_TYPED_CREATOR(TremoloTwoChord, Chord, TREMOLO_TWOCHORD)
TES_TYPED_CREATOR(TremoloSingleChord, Chord, TREMOLO_SINGLECHORD)
TES_TYPED_CREATOR(Articulation, ChordRest, ARTICULATION)
TES_TYPED_CREATOR(Tapping, ChordRest, TAPPING)
TES_TYPED_CREATOR(Ornament, ChordRest, ORNAMENT)
TES_TYPED_CREATOR(Lyrics, ChordRest, LYRICS)
TES_TYPED_CREATOR(Bend, Note, BEND)
TES_TYPED_CREATOR(LaissezVib, Note, LAISSEZ_VIB)
TES_TYPED_CREATOR(NoteDot, Note, NOTEDOT)

NoteLine* Factory::createNoteLine(Note* parent, bool isAccessibleEnabled)
{
    // Built directly on the note. The switch would accept any parent for this type.
    return withAccessibility(new NoteLine(parent), isAccessibleEnabled);
}

// The Rest-parented creators for DeadSlapped and NoteDot reach the switch's rest checks, so both
// keep the given rest as parent.
TES_TYPED_CREATOR(PartialTie, Note, PARTIAL_TIE)
TES_TYPED_CREATOR(Fingering, Note, FINGERING)
TES_TYPED_CREATOR(GuitarBend, Note, GUITAR_BEND)
TES_TYPED_CREATOR(DeadSlapped, Rest, DEAD_SLAPPED)
TES_TYPED_CREATOR(NoteDot, Rest, NOTEDOT)
TES_TYPED_CREATOR(LayoutBreak, MeasureBase, LAYOUT_BREAK)
TES_TYPED_CREATOR(StaffTypeChange, MeasureBase, STAFFTYPE_CHANGE)
TES_TYPED_CREATOR(Spacer, Measure, SPACER)
TES_TYPED_CREATOR(Tuplet, Measure, TUPLET)
TES_TYPED_CREATOR(Jump, Measure, JUMP)
TES_TYPED_CREATOR(Measure, System, MEASURE)
TES_TYPED_CREATOR(VBox, System, VBOX)
TES_TYPED_CREATOR(HBox, System, HBOX)
TES_TYPED_CREATOR(TBox, System, TBOX)
TES_TYPED_CREATOR(FBox, System, FBOX)
TES_TYPED_CREATOR(StaffVisibilityIndicator, System, STAFF_VISIBILITY_INDICATOR)

TES_MAKER(Accidental, EngravingItem)
TES_MAKER(Ambitus, Segment)
TES_MAKER(Arpeggio, Chord)
TES_MAKER(ChordBracket, Chord)
TES_MAKER(Articulation, ChordRest)
TES_MAKER(Tapping, ChordRest)
TES_MAKER(Ornament, ChordRest)
TES_MAKER(BarLine, Segment)
TES_MAKER(Beam, System)
TES_MAKER(Bend, Note)
TES_MAKER(Bracket, EngravingItem)
TES_MAKER(Breath, Segment)
TES_MAKER(Chord, Segment)
TES_MAKER(ChordLine, Chord)
TES_MAKER(Clef, Segment)
TES_MAKER(Fermata, Segment)
TES_MAKER(FiguredBass, Segment)
TES_MAKER(FretDiagram, Segment)
TES_MAKER(HarpPedalDiagram, Segment)
TES_MAKER(KeySig, Segment)
TES_MAKER(LayoutBreak, MeasureBase)
TES_MAKER(StringTunings, Segment)
TES_MAKER(Note, Chord)
TES_MAKER(NoteLine, Note)
TES_MAKER(Slur, EngravingItem)
TES_MAKER(Spacer, Measure)
TES_MAKER(StaffTypeChange, MeasureBase)
TES_MAKER(TimeSig, Segment)
TES_MAKER(TremoloTwoChord, Chord)
TES_MAKER(TremoloSingleChord, Chord)
TES_MAKER(TremoloBar, EngravingItem)
TES_MAKER(Hairpin, EngravingItem)
TES_MAKER(HammerOnPullOff, EngravingItem)
TES_MAKER(Glissando, EngravingItem)
TES_MAKER(GuitarBend, Note)
TES_MAKER(TextLine, EngravingItem)
TES_MAKER(Marker, EngravingItem)
TES_MAKER(WhammyBar, Segment)
TES_MAKER(Capo, Segment)

TES_COPIER(BarLine)
TES_COPIER(ChordLine)
TES_COPIER(Clef)
TES_COPIER(DeadSlapped)
TES_COPIER(FretDiagram)
TES_COPIER(HarpPedalDiagram)
TES_COPIER(KeySig)
TES_COPIER(LaissezVib)
TES_COPIER(LayoutBreak)
TES_COPIER(Lyrics)
TES_COPIER(LyricsLine)
TES_COPIER(Measure)
TES_COPIER(MeasureRepeat)
TES_COPIER(StringTunings)
TES_COPIER(NoteDot)
TES_COPIER(PartialTie)
TES_COPIER(PartialLyricsLine)
TES_COPIER(StaffLines)
TES_COPIER(Stem)
TES_COPIER(StemSlash)
TES_COPIER(Text)
TES_COPIER(TimeSig)
TES_COPIER(TremoloTwoChord)
TES_COPIER(TremoloSingleChord)
TES_COPIER(Tuplet)
TES_COPIER(SystemLockIndicator)
TES_COPIER(Parenthesis)

Beam* Factory::createBeam(System* parent, bool isAccessibleEnabled)
{
    // Beam has no case in the switch, so in this file only this creator and makeBeam produce one.
    return withAccessibility(new Beam(parent), isAccessibleEnabled);
}

BracketItem* Factory::createBracketItem(EngravingItem* parent)
{
    // Bracket items skip both the switch and the accessibility flag. The second overload passes
    // its two values straight to the constructor.
    return new BracketItem(parent);
}

BracketItem* Factory::createBracketItem(EngravingItem* parent, BracketType a, int b)
{
    return new BracketItem(parent, a, b);
}

Page* Factory::createPage(RootItem* parent, bool isAccessibleEnabled)
{
    return withAccessibility(new Page(parent), isAccessibleEnabled);
}

Rest* Factory::createRest(Segment* parent, bool isAccessibleEnabled)
{
    return withAccessibility(new Rest(parent), isAccessibleEnabled);
}

Segment* Factory::createSegment(Measure* parent, bool isAccessibleEnabled)
{
    // The bare overload leaves segment type and tick to the constructor, while the second one sets
    // both.
    return withAccessibility(new Segment(parent), isAccessibleEnabled);
}

Segment* Factory::createSegment(Measure* parent, SegmentType type, const Fraction& t, bool isAccessibleEnabled)
{
    return withAccessibility(new Segment(parent, type, t), isAccessibleEnabled);
}

Staff* Factory::createStaff(Part* parent)
{
    // The staff gets its part both as constructor parent and through setPart.
    Staff* s = new Staff(parent);
    s->setPart(parent);
    return s;
}

StaffLines* Factory::createStaffLines(Measure* parent, bool isAccessibleEnabled)
{
    // StaffLines has no case in the switch, so only this creator and its copier make one here.
    return withAccessibility(new StaffLines(parent), isAccessibleEnabled);
}

StaffText* Factory::createStaffText(Segment* parent, TextStyleType textStyleType, bool isAccessibleEnabled)
{
    return withAccessibility(new StaffText(parent, textStyleType), isAccessibleEnabled);
}

Expression* Factory::createExpression(Segment* parent, bool isAccessibleEnabled)
{
    // Constructs directly, so the given segment is kept. createItem with EXPRESSION would use the
    // dummy segment for a parent that is not a segment.
    return withAccessibility(new Expression(parent), isAccessibleEnabled);
}

StemSlash* Factory::createStemSlash(Chord* parent, bool isAccessibleEnabled)
{
    return withAccessibility(new StemSlash(parent), isAccessibleEnabled);
}

System* Factory::createSystem(Page* parent, bool isAccessibleEnabled)
{
    return withAccessibility(new System(parent), isAccessibleEnabled);
}

SystemText* Factory::createSystemText(Segment* parent, TextStyleType textStyleType, ElementType type,
                                      bool isAccessibleEnabled)
{
    return withAccessibility(new SystemText(parent, textStyleType, type), isAccessibleEnabled);
}

InstrumentChange* Factory::createInstrumentChange(Segment* parent, const Instrument& instrument, bool isAccessibleEnabled)
{
    return withAccessibility(new InstrumentChange(instrument, parent), isAccessibleEnabled);
}

Fingering* Factory::createFingering(Note* parent, TextStyleType textStyleType, bool isAccessibleEnabled)
{
    return withAccessibility(placedAbove(new Fingering(parent, textStyleType)), isAccessibleEnabled);
}

Text* Factory::createText(EngravingItem* parent, TextStyleType tid, bool isAccessibleEnabled)
{
    return withAccessibility(new Text(parent, tid), isAccessibleEnabled);
}

TripletFeel* Factory::createTripletFeel(Segment* parent, TripletFeelType type, bool isAccessibleEnabled)
{
    return withAccessibility(new TripletFeel(parent, type), isAccessibleEnabled);
}

Marker* Factory::createMarker(EngravingItem* parent, TextStyleType tid, bool isAccessibleEnabled)
{
    return withAccessibility(new Marker(parent, tid), isAccessibleEnabled);
}

VBox* Factory::createVBox(const ElementType& type, System* parent, bool isAccessibleEnabled)
{
    return withAccessibility(new VBox(type, parent), isAccessibleEnabled);
}

VBox* Factory::createTitleVBox(System* parent, bool isAccessibleEnabled)
{
    VBox* b = withAccessibility(new VBox(ElementType::VBOX, parent), isAccessibleEnabled);
    // A title frame starts with its size not tied to spatium, and it sits at tick zero.
    b->setFlag(ElementFlag::SIZE_NOT_SPATIUM_DEPENDENT, true);
    b->setTick(Fraction(0, 1));
    return b;
}

Image* Factory::createImage(EngravingItem* parent)
{
    // Takes no accessibility parameter, so the image keeps whatever its constructor sets.
    return new Image(parent);
}

PlayTechAnnotation* Factory::createPlayTechAnnotation(Segment* parent, PlayingTechniqueType techniqueType,
                                                      TextStyleType styleType, bool isAccessibleEnabled)
{
    return withAccessibility(new PlayTechAnnotation(parent, techniqueType, styleType), isAccessibleEnabled);
}

SystemLockIndicator* Factory::createSystemLockIndicator(System* parent, const SystemLock* lock, bool isAccessibleEnabled)
{
    return withAccessibility(new SystemLockIndicator(parent, lock), isAccessibleEnabled);
}

Chord* Factory::copyChord(const Chord& src, bool link)
{
    // Chord, note and rest copies pass link through to their copy constructors along with the
    // source. Accessibility again follows the source.
    return withAccessibility(new Chord(src, link), src.accessibleEnabled());
}

Note* Factory::copyNote(const Note& src, bool link)
{
    return withAccessibility(new Note(src, link), src.accessibleEnabled());
}

Rest* Factory::copyRest(const Rest& src, bool link)
{
    return withAccessibility(new Rest(src, link), src.accessibleEnabled());
}

Tie* Factory::copyTie(const Tie& src)
{
    // A laissez vib reached through a Tie reference is copied as a LaissezVib, because copyOf on a
    // Tie would build a plain Tie from it.
    if (src.type() == ElementType::LAISSEZ_VIB) {
        return copyLaissezVib(static_cast<const LaissezVib&>(src));
    }
    return copyOf(src);
}

#undef TES_TYPED_CREATOR
#undef TES_MAKER
#undef TES_COPIER
