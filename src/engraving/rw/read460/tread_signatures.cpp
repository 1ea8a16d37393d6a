// Readers of clefs, key and time signatures, bar lines, breaths, fermatas,
// articulations, ornaments, symbols, images, bends, tremolo bars and action icons.

#include "tread.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/audio.h"
#include "engraving/dom/actionicon.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/bagpipeembellishment.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/bend.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/bsymbol.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/fsymbol.h"
#include "engraving/dom/image.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/part.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/symbol.h"
#include "engraving/iengravingfont.h"
#include "engraving/iengravingfontsprovider.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tremolobar.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/rw/compat/dummyelement.h"
#include "global/types/version.h"
#include "engraving/rw/read206/read206.h"
#include "engraving/rw/compat/compatutils.h"
#include "engraving/rw/read460/readcontext.h"
#include "engraving/rw/readlimits.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"
#include "engraving/types/symnames.h"
#include "engraving/types/typesconv.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// A symbol by name; a number is taken as the symbol's index, as some older writers stored it.
SymId tsigSymFromText(const String& text)
{
    // A text that parses as a base-10 integer is an index: "12" gives SymId 12, while a negative
    // number or one at or past kSymidCount gives noSym. Any other text is looked up as a symbol
    // name.
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    if (ok) {
        if (n >= 0 && n < kSymidCount) {
            return static_cast<SymId>(n);
        }
        return SymId::noSym;
    }
    return SymNames::symIdByName(text);
}

bool tsigIsFlatSym(SymId id)
{
    // The test is on the symbol's name and is case-sensitive: accidentalFlat and
    // accidentalDoubleFlat count as flats, accidentalSharp does not.
    return String::fromAscii(SymNames::nameForSymId(id).ascii()).contains(u"Flat");
}

// Custom key symbols of files up to 1.14 were numbered in the old symbol list.
struct OldKeySym {
    // Number of the symbol in the old list.
    int number;
    // The symbol that old number is read as.
    SymId sym;
};
// Must stay sorted by number with no duplicates, because tsigOldSym searches it with lower_bound.
// Numbers not listed, such as 35 or 43, have no symbol.
constexpr OldKeySym kOldKeySyms[] = {
    { 32, SymId::accidentalSharp },
    { 33, SymId::accidentalThreeQuarterTonesSharpArrowUp },
    { 34, SymId::accidentalQuarterToneSharpArrowDown },
    { 36, SymId::accidentalQuarterToneSharpStein },
    { 37, SymId::accidentalBuyukMucennebSharp },
    { 38, SymId::accidentalKomaSharp },
    { 39, SymId::accidentalThreeQuarterTonesSharpStein },
    { 40, SymId::accidentalNatural },
    { 41, SymId::accidentalQuarterToneSharpNaturalArrowUp },
    { 42, SymId::accidentalQuarterToneFlatNaturalArrowDown },
    { 44, SymId::accidentalFlat },
    { 45, SymId::accidentalQuarterToneFlatArrowUp },
    { 46, SymId::accidentalThreeQuarterTonesFlatArrowDown },
    { 48, SymId::accidentalBakiyeFlat },
    { 49, SymId::accidentalBuyukMucennebFlat },
    { 50, SymId::accidentalThreeQuarterTonesFlatZimmermann },
    { 51, SymId::accidentalQuarterToneFlatStein },
    { 53, SymId::accidentalDoubleFlat },
    { 55, SymId::accidentalDoubleSharp },
    { 56, SymId::accidentalSori },
    { 57, SymId::accidentalKoron },
};

// A number is an old symbol number, anything else an old symbol name.
SymId tsigOldSym(const String& text)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    // Non-numeric text is converted to ASCII and looked up among the old symbol names.
    if (!ok) {
        const ByteArray ascii = text.toAscii();
        return SymNames::symIdByOldName(AsciiStringView(ascii.constChar()));
    }
    // Sorted by number.
    const auto it = std::lower_bound(std::begin(kOldKeySyms), std::end(kOldKeySyms), n,
                                     [](const OldKeySym& s, int v) { return s.number < v; });
    if (it != std::end(kOldKeySyms) && it->number == n) {
        return it->sym;
    }
    LOGD("Tessiva 1.3 symbol id corresponding to <%d> not found", n);
    return SymId::noSym;
}

// Floor division for the octave of a custom key symbol.
int tsigFloorDiv(int a, int b)
{
    // C++ division rounds toward zero, so one is subtracted when there is a remainder and the
    // signs differ. -3 / 7 gives 0, corrected to -1, while 10 / 7 stays 1.
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}
}

void TRead::read(Clef* c, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "concertClefType") {
            // Unknown clef names give G, for both the concert and the transposing clef.
            c->setConcertClef(TConv::fromXml(e.readAsciiText(), ClefType::G));
        } else if (tag == "transposingClefType") {
            c->setTransposingClef(TConv::fromXml(e.readAsciiText(), ClefType::G));
        } else if (tag == "isHeader") {
            c->setIsHeader(e.readInt() != 0);
        } else if (tag == "showCourtesyClef") {
            c->setShowCourtesy(e.readInt() != 0);
        } else if (tag == "clefToBarlinePos") {
            // Values outside AUTO to AFTER give AUTO.
            c->setClefToBarlinePos(rw::enumFromFile(e.readInt(), ClefToBarlinePosition::AUTO, ClefToBarlinePosition::AFTER,
                                                    ClefToBarlinePosition::AUTO, "clef to bar line position"));
        } else if (tag == "forInstrumentChange") {
            c->setForInstrumentChange(e.readInt() != 0);
        } else if (!ctx.isFormat400() && readProperty(c, tag, e, ctx, Pid::IS_COURTESY)) {
            // Written with every clef's properties; without this it would be reported and lost.
        } else if (!readProperties(c, e, ctx)) {
            e.unknown();
        }
    }
    // A clef that ends with an invalid type, for example because no type tag was read, becomes G.
    if (c->clefType() == ClefType::INVALID) {
        c->setClefType(ClefType::G);
    }
}

bool TRead::readProperties(Clef* c, XmlReader& e, ReadContext& ctx)
{
    // Clefs take only the common item properties here; the clef tags are handled in read() before
    // this is reached.
    return readItemProperties(c, e, ctx);
}

void TRead::read(KeySig* ks, XmlReader& e, ReadContext& ctx)
{
    // The event is built from local state after the whole element is read, and is given to the key
    // signature in one call at the end.
    KeySigEvent sig;
    int subtype = 0;
    // Both keys are applied after the loop so that the order of the two elements
    // cannot turn a transposed signature back into its concert key.
    Key concertKey = Key::INVALID;
    Key actualKey = Key::INVALID;
    bool custom = false;
    bool forInstrumentChange = false;
    // Stays UNKNOWN unless a mode tag names a known mode.
    KeyMode mode = KeyMode::UNKNOWN;
    std::vector<CustDef> defs;
    const bool v400 = ctx.isFormat400();
    // Format 4.00 wrote the key alone; the concert key follows from the instrument.
    Key accidentalKey = Key::INVALID;

    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "CustDef" || (tag == "KeySym" && ctx.linksByLocation())) {
            // "KeySym" is the older name of the same custom key symbol.
            CustDef cd;
            // Each CustDef or KeySym element becomes one custom symbol, appended in file order;
            // the position arithmetic below relies on that order.
            while (e.readNextStartElement()) {
                const AsciiStringView t(e.name());
                // Files up to version 114 read as format 4.00 numbered symbols in the old list.
                if (t == "sym" && ctx.isFormat400() && ctx.tvxVersion() <= 114) {
                    cd.sym = tsigOldSym(e.readText());
                } else if (t == "sym") {
                    cd.sym = tsigSymFromText(e.readText());
                } else if (t == "def") {
                    // Missing attributes read 0 for degree, octave change and horizontal shift.
                    cd.degree = e.intAttribute("degree", 0);
                    cd.octAlt = e.intAttribute("octAlt", 0);
                    cd.xAlt = e.doubleAttribute("xAlt", 0.0);
                    e.skipCurrentElement();
                } else if (t == "pos") {
                    // An absolute position is turned into degree, octave and shift. prev is where
                    // this symbol would sit after the ones already read: each earlier symbol adds
                    // the key accidental distance, its width in spatium units and its own shift.
                    double prev = 0.0;
                    // Without a score the distance is 0.3. A non-positive spatium is replaced by 1
                    // so the width division is defined.
                    const double dist = ks->score() ? ks->score()->style().value(Sid::keysigAccidentalDistance).toReal() : 0.3;
                    const double sp = ks->spatium() > 0.0 ? ks->spatium() : 1.0;
                    for (const CustDef& d : defs) {
                        prev += dist + ks->symWidth(d.sym) / sp + d.xAlt;
                    }
                    const bool flat = tsigIsFlatSym(cd.sym);
                    const double x = e.doubleAttribute("x", prev);
                    const double y = e.doubleAttribute("y", 2.0);
                    e.skipCurrentElement();
                    int line = static_cast<int>(y * 2);
                    cd.degree = ((3 - line) % 7 + 7) % 7;
                    line = flat ? line - 1 : line + 1;
                    cd.octAlt = tsigFloorDiv(line, 7);
                    // The shift is whatever remains after the default place, so with x missing it
                    // is 0.
                    cd.xAlt = x - prev;
                } else {
                    e.unknown();
                }
            }
            defs.push_back(cd);
        } else if (tag == "showCourtesySig") {
            readProperty(ks, e, ctx, Pid::SHOW_COURTESY_SIG);
        } else if (tag == "custom") {
            // The text is read and dropped; only the presence of the tag makes the signature
            // custom.
            e.readText();
            custom = true;
        } else if (tag == "subtype") {
            subtype = e.readInt();
        } else if (ctx.linksByLocation() && tag == "accidental") {
            // The older single key number, written key with the concert key derived from it.
            accidentalKey = Key(int8_t(e.readInt()));
        } else if (ctx.linksByLocation() && (tag == "showNaturals" || tag == "natural")) {
            // Read and dropped.
            e.readText();
        } else if (v400 && (tag == "actualKey" || tag == "concertKey" || tag == "isCourtesy")) {
            // Not tags of format 4.00.
            if (!readItemProperties(ks, e, ctx)) {
                e.unknown();
            }
        } else if (tag == "actualKey") {
            actualKey = Key(e.readInt());
        } else if (tag == "concertKey") {
            concertKey = Key(e.readInt());
        } else if (tag == "forInstrumentChange") {
            forInstrumentChange = e.readInt() != 0;
        } else if (tag == "mode") {
            mode = TConv::fromXml(e.readAsciiText(), KeyMode::UNKNOWN);
        } else if (tag == "isCourtesy") {
            readProperty(ks, e, ctx, Pid::IS_COURTESY);
        } else if (!readItemProperties(ks, e, ctx)) {
            e.unknown();
        }
    }

    // An old single key is taken as both keys. For a transposing instrument outside concert pitch,
    // the concert key is worked out by transposing it by the instrument's interval, with no sharp
    // or flat preference.
    if (accidentalKey != Key::INVALID) {
        actualKey = accidentalKey;
        concertKey = accidentalKey;
        const Part* part = ks->part();
        if (part && !ks->concertPitch()) {
            const Instrument* instr = part->instrument(ks->tick());
            if (instr && !instr->transpose().isZero()) {
                concertKey = Transpose::transposeKey(accidentalKey, instr->transpose(), PreferSharpFlat::NONE);
            }
        }
    }
    // The clamping setters keep keys from the file inside -7..7.
    if (concertKey != Key::INVALID) {
        sig.setConcertKey(concertKey);
    }
    if (actualKey != Key::INVALID) {
        sig.setKey(actualKey);
    }
    // With neither key from the file the event is still invalid, so the subtype number sets it up
    // instead; with no subtype tag that number is 0.
    if (!sig.isValid()) {
        sig.initFromSubtype(subtype);
    }
    sig.setMode(mode);
    if (custom) {
        sig.setCustom(true);
    }
    sig.customKeyDefs() = defs;
    // A custom signature with no symbols gets mode NONE, whatever mode tag was read.
    if (sig.custom() && defs.empty()) {
        sig.setMode(KeyMode::NONE);
    }

    // A written key beyond six sharps or flats, such as 7 or -7, on a transposing instrument
    // outside concert pitch switches the part's AUTO sharp/flat preference to NONE.
    Part* part = ks->part();
    if (part && !ks->concertPitch()) {
        const int k = static_cast<int>(sig.key());
        if ((k < -6 || k > 6) && part->preferSharpFlat() == PreferSharpFlat::AUTO) {
            const Instrument* instr = part->instrument(ks->tick());
            if (instr && !instr->transpose().isZero()) {
                part->setPreferSharpFlat(PreferSharpFlat::NONE);
            }
        }
    }
    // The instrument-change flag is set last, right before the event is handed over.
    sig.setForInstrumentChange(forInstrumentChange);
    ks->setKeySigEvent(sig);
    if (concertKey != Key::INVALID && actualKey == Key::INVALID && !ctx.pasteMode()) {
        // Saved without its written key: the same as the concert key where the staff does not
        // transpose, worked out from the instrument once the score is read (Read460).
        ctx.addKeySigWithoutWrittenKey(ks);
    }
}

void TRead::read(TimeSig* ts, XmlReader& e, ReadContext& ctx)
{
    // Wide enough that no file number overflows on its way to the checks below.
    int64_t n = 0;
    int64_t z1 = 0;
    int64_t z2 = 0;
    int64_t z3 = 0;
    int64_t z4 = 0;
    // Set by any of the old tags den and nom1 to nom4. Once set, the old form is used as a whole
    // for both numerator and denominator.
    bool old = false;
    Fraction sig(0, 1);
    int64_t sigN = 0;
    int64_t sigD = 1;
    int64_t stretchN = 1;
    int64_t stretchD = 1;
    TimeSigType type = TimeSigType::NORMAL;
    String numeratorString;
    String denominatorString;

    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "den") {
            old = true;
            n = e.readInt();
        } else if (tag == "nom1") {
            old = true;
            z1 = e.readInt();
        } else if (tag == "nom2") {
            old = true;
            z2 = e.readInt();
        } else if (tag == "nom3") {
            old = true;
            z3 = e.readInt();
        } else if (tag == "nom4") {
            old = true;
            z4 = e.readInt();
        } else if (tag == "subtype" && ctx.isFormat400() && ctx.tvxVersion() <= 114) {
            // Format 1.14 (R2): the subtype held the old signature codes of common and cut time.
            const int code = e.readInt();
            // Any code other than the two compared gives NORMAL.
            type = code == 0x40000104 ? TimeSigType::FOUR_FOUR
                   : (code == 0x40002084 ? TimeSigType::ALLA_BREVE : TimeSigType::NORMAL);
        } else if (tag == "subtype") {
            // Values outside NORMAL to CUT_TRIPLE give NORMAL.
            type = rw::enumFromFile(e.readInt(), TimeSigType::NORMAL, TimeSigType::CUT_TRIPLE, TimeSigType::NORMAL,
                                   "time signature type");
        } else if (tag == "stretchN") {
            stretchN = e.readInt();
        } else if (tag == "stretchD") {
            // A negative denominator moves its sign to the numerator read so far: stretchN 3 then
            // stretchD -2 gives -3/2. If stretchD comes before stretchN, the later stretchN
            // overwrites the flipped value.
            const int64_t d = e.readInt();
            if (d < 0) {
                stretchN = -stretchN;
            }
            stretchD = d < 0 ? -d : d;
        } else if (tag == "sigN") {
            sigN = e.readInt();
        } else if (tag == "sigD") {
            // The same sign move applies to the signature: sigN 3 then sigD -4 gives -3/4, which
            // the range check below then rejects.
            const int64_t d = e.readInt();
            if (d < 0) {
                sigN = -sigN;
            }
            sigD = d < 0 ? -d : d;
        } else if (tag == "showCourtesySig") {
            ts->setShowCourtesySig(e.readInt() != 0);
        } else if (tag == "textN") {
            numeratorString = e.readText();
        } else if (tag == "textD") {
            denominatorString = e.readText();
        } else if (tag == "Groups") {
            Groups groups;
            // Beat groups are read by their own reader and then set on the signature.
            read(&groups, e, ctx);
            ts->setGroups(groups);
        } else if (tag == "isCourtesy" && !ctx.isFormat400()) {
            ts->setIsCourtesy(e.readInt() != 0);
        } else if (!readStyledProperty(ts, tag, e, ctx) && !readItemProperties(ts, e, ctx)) {
            e.unknown();
        }
    }

    // The old form adds up to four numerator parts: nom1 3, nom2 2 and den 8 give 5/8. Without old
    // tags, sigN over sigD is used. With no tags at all that is 0/1, which fails the check and
    // becomes 4/4.
    const int64_t num = old ? z1 + z2 + z3 + z4 : sigN;
    const int64_t den = old ? n : sigD;
    // A signature that no measure can have (a zero or negative part, or a bar too short or too
    // long) would give the measures lengths the score cannot hold.
    if (const std::optional<Fraction> checked = rw::signatureFromFile(num, den)) {
        sig = *checked;
    } else {
        LOGW() << "time signature " << num << "/" << den << " out of range at " << ctx.tick().toString() << ": 4/4 used";
        sig = Fraction(4, 4);
    }
    Fraction stretch(1, 1);
    const std::optional<Fraction> checkedStretch = rw::measureLengthFromFile(stretchN, stretchD);
    // The stretch is kept only if it is valid itself and the measure length it gives, the
    // signature divided by the stretch, is in range; 4/4 with a stretch of 2/1 checks 2/4. A
    // rejected stretch is logged only when the file gave something other than 1/1.
    if (checkedStretch && rw::isMeasureLengthInRange(sig / *checkedStretch)) {
        stretch = *checkedStretch;
    } else if (stretchN != 1 || stretchD != 1) {
        LOGW() << "time signature stretch " << stretchN << "/" << stretchD << " out of range: 1/1 used";
    }
    ts->setSig(sig, type);
    // Stored reduced, so a stretch of 2/2 becomes 1/1.
    ts->setStretch(stretch.reduced());
    if (ctx.isFormat400() && type == TimeSigType::NORMAL && !numeratorString.empty() && denominatorString.empty()) {
        // Versions 3.0 to 3.4 wrote the numerator alone as text: a text that only repeats the
        // number is dropped, any other keeps the number below it.
        const String product = ctx.quenorVersion();
        // The product version is compared as text: "3.2" lies in the range, "3.5" does not. With a
        // 3/4 signature, a numerator text "3" is dropped, while "3+" keeps the text and gets the
        // denominator text "4".
        if (!product.empty() && !(product < String(u"3.0")) && product < String(u"3.5")) {
            if (numeratorString == String::number(static_cast<long long>(sig.numerator()))) {
                numeratorString.clear();
            } else {
                denominatorString = String::number(static_cast<long long>(sig.denominator()));
            }
        }
    }
    // Both texts are set whether empty or not, replacing what the signature had.
    ts->setNumeratorString(numeratorString);
    ts->setDenominatorString(denominatorString);
}

void TRead::read(BarLine* bl, XmlReader& e, ReadContext& ctx)
{
    // A bar line that does not say otherwise spans as its staff's bar lines do.
    bl->resetProperty(Pid::SPAN);
    bl->resetProperty(Pid::SPAN_FROM_OFFSET);
    bl->resetProperty(Pid::SPAN_TO_OFFSET);

    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "subtype") {
            bl->setBarLineType(TConv::fromXml(e.readAsciiText(), BarLineType::NORMAL));
        } else if (tag == "span") {
            // Any nonzero integer sets the staff span flag.
            bl->setSpanStaff(e.readInt() != 0);
        } else if (tag == "spanFromOffset") {
            bl->setSpanFrom(e.readInt());
        } else if (tag == "spanToOffset") {
            bl->setSpanTo(e.readInt());
        } else if (tag == "Image") {
            // When the global noImages switch is set, the image element is skipped unread.
            if (Quenor::noImages) {
                e.skipCurrentElement();
            } else {
                Image* image = Factory::createImage(bl);
                // Children take the bar line's track before they are read and added.
                image->setTrack(bl->track());
                read(image, e, ctx);
                bl->add(image);
            }
        } else if (tag == "Symbol") {
            Symbol* s = Factory::createSymbol(bl);
            s->setTrack(bl->track());
            read(s, e, ctx);
            bl->add(s);
        } else if (tag == "Articulation") {
            // The articulation is created under the root's dummy chord, read with the articulation
            // property chain, and then added to the bar line.
            Articulation* a = Factory::createArticulation(bl->score()->rootItem()->dummy()->chord());
            while (e.readNextStartElement()) {
                if (!readProperties(a, e, ctx)) {
                    e.unknown();
                }
            }
            bl->add(a);
        } else if (!readItemProperties(bl, e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(Breath* b, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "pause") {
            b->setPause(e.readDouble());
        } else if (tag == "subtype" && ctx.linksByLocation()) {
            // The old breath codes.
            switch (e.readInt()) {
            // Codes 0 and 1 both give the comma; any code below 0 or past 3 gives no symbol.
            case 0:
            case 1:
                b->setSymId(SymId::breathMarkComma);
                break;
            case 2:
                b->setSymId(SymId::caesuraCurved);
                break;
            case 3:
                b->setSymId(SymId::caesura);
                break;
            default:
                b->setSymId(SymId::noSym);
                break;
            }
        } else if (tag == "symbol") {
            b->setSymId(SymNames::symIdByName(e.readAsciiText()));
        } else if (!readItemProperties(b, e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(Fermata* f, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (!readProperties(f, e, ctx)) {
            e.unknown();
        }
    }
}

bool TRead::readProperties(Fermata* f, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    if (tag == "subtype") {
        // The symbol and its time stretch are set together from the name.
        f->setSymIdAndTimeStretch(SymNames::symIdByName(e.readAsciiText()));
    } else if (tag == "play") {
        f->setPlay(e.readInt() != 0);
    } else if (tag == "timeStretch") {
        // Goes through the shared playback-factor check with true as its last argument, unlike the
        // tempo change factor.
        f->setTimeStretch(rw::playbackFactorFromFile(e.readDouble(), "fermata time stretch", true));
    } else if (tag == "offset" && ctx.isFormat400() && ctx.tvxVersion() <= 114) {
        // Format 1.14 (R2): fermata offsets were measured from elsewhere; they are dropped.
        e.skipCurrentElement();
    } else {
        return readItemProperties(f, e, ctx);
    }
    return true;
}

void TRead::read(Articulation* a, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (!readProperties(a, e, ctx)) {
            e.unknown();
        }
    }
}

namespace {
// Formats before 4.60: symbol names of older files, and the mordent names that changed meaning
// (the product versions' mordent is the 4.00 readers' rule alone).
SymId tsigArticulationSym400(const String& s, const ReadContext& ctx)
{
    // Lookup order is the current symbol names, then the 2.06 articulation names, then the mordent
    // fallback. Unknown names and ornamentMordentInverted both become ornamentMordent. With a
    // product version below "3.6" as text, such as "3.5.2", the name ornamentMordent becomes
    // ornamentShortTrill instead.
    SymId id = SymNames::symIdByName(s);
    if (id == SymId::noSym) {
        const ByteArray ascii = s.toAscii();
        id = read206::Read206::articulationNames2SymId206(AsciiStringView(ascii.constChar()));
    }
    if (id == SymId::noSym || s == u"ornamentMordentInverted") {
        id = SymId::ornamentMordent;
    }
    // Only format 4.00 files take a product version here. For others the string is empty and the
    // last rule never applies.
    const String product = ctx.isFormat400() ? ctx.quenorVersion() : String();
    // Product versions compare as text, as the files' writers did.
    if (!product.empty() && product < String(u"3.6") && s == u"ornamentMordent") {
        id = SymId::ornamentShortTrill;
    }
    return id;
}
}

bool TRead::readProperties(Articulation* a, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    // Format 4.00 files first get three rules of their own; a tag those rules do not take falls
    // through to the common rules below.
    if (ctx.isFormat400()) {
        if (tag == "subtype") {
            const String s = e.readText();
            const ByteArray ascii = s.toAscii();
            const ArticulationTextType textType = TConv::fromXml(AsciiStringView(ascii.constChar()),
                                                                 ArticulationTextType::NO_TEXT);
            // A subtype naming a text articulation sets the text type; anything else is treated as
            // a symbol name.
            if (textType != ArticulationTextType::NO_TEXT) {
                a->setTextType(textType);
            } else {
                a->setSymId(tsigArticulationSym400(s, ctx));
            }
            return true;
        }
        // Files up to version 400 numbered anchors differently. An anchor still styled after the
        // translation is marked unstyled, so the file's value holds.
        if (tag == "anchor" && ctx.tvxVersion() <= 400) {
            // The older anchor numbering.
            a->setAnchor(compat::CompatUtils::translateToNewArticulationAnchor(e.readInt()));
            if (a->isStyled(Pid::ARTICULATION_ANCHOR)) {
                a->setPropertyFlags(Pid::ARTICULATION_ANCHOR, PropertyFlags::UNSTYLED);
            }
            return true;
        }
        // Offsets of files up to version 399 are dropped.
        if (tag == "offset" && ctx.tvxVersion() <= 399) {
            e.skipCurrentElement();
            return true;
        }
    }
    if (tag == "subtype") {
        const String s = e.readText();
        const ByteArray ascii = s.toAscii();
        const ArticulationTextType textType = TConv::fromXml(AsciiStringView(ascii.constChar()), ArticulationTextType::NO_TEXT);
        if (textType != ArticulationTextType::NO_TEXT) {
            a->setTextType(textType);
        } else if (ctx.linksByLocation()) {
            a->setSymId(tsigArticulationSym400(s, ctx));
        } else {
            a->setSymId(SymNames::symIdByName(s));
        }
    } else if (tag == "channel") {
        // Only the name attribute is used; the element's content is skipped.
        a->setChannelName(e.attribute("name"));
        e.skipCurrentElement();
    } else if (readProperty(a, tag, e, ctx, Pid::ARTICULATION_ANCHOR)) {
    } else if (tag == "direction") {
        readProperty(a, e, ctx, Pid::DIRECTION);
    } else if (tag == "ornamentStyle") {
        readProperty(a, e, ctx, Pid::ORNAMENT_STYLE);
    } else if (tag == "play") {
        a->setPlayArticulation(e.readInt() != 0);
    } else if (tag == "offset") {
        // The offset is read as an item property, and the tag counts as handled whatever that
        // returns.
        readItemProperties(a, e, ctx);
    } else {
        return readItemProperties(a, e, ctx);
    }
    return true;
}

void TRead::read(Ornament* o, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (!readProperties(o, e, ctx)) {
            e.unknown();
        }
    }
}

bool TRead::readProperties(Ornament* o, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    const bool v400 = ctx.isFormat400();
    // The ornament's own properties come first, and the cue-note flag is read only outside format
    // 4.00. Then comes the whole articulation chain, which reads common item tags too. Chord and
    // Accidental are reached only when that chain declines them.
    if (readProperty(o, tag, e, ctx, Pid::INTERVAL_ABOVE)
        || readProperty(o, tag, e, ctx, Pid::INTERVAL_BELOW)
        || readProperty(o, tag, e, ctx, Pid::ORNAMENT_SHOW_ACCIDENTAL)
        || (!v400 && readProperty(o, tag, e, ctx, Pid::ORNAMENT_SHOW_CUE_NOTE))
        || readProperty(o, tag, e, ctx, Pid::START_ON_UPPER_NOTE)) {
        return true;
    }
    if (readProperties(static_cast<Articulation*>(o), e, ctx)) {
        return true;
    }
    if (tag == "Chord") {
        if (o->cueNoteChord()) {
            // The ornament keeps the cue chord it has; a second one in the file is not read.
            LOGD() << "second cue chord of an ornament skipped";
            e.skipCurrentElement();
            return true;
        }
        // The cue chord is created under the root's dummy segment.
        Chord* chord = Factory::createChord(o->score()->rootItem()->dummy()->segment());
        if (v400) {
            // The whole chord reader, with its rules for older files; no trill cue note then.
            read(chord, e, ctx);
        } else {
            while (e.readNextStartElement()) {
                if (!readProperties(chord, e, ctx)) {
                    e.unknown();
                }
            }
        }
        chord->setTrack(ctx.track());
        // Outside format 4.00 the chord is marked as a trill cue note; after a full 4.00 chord
        // read it is not.
        chord->setIsTrillCueNote(!v400);
        o->setCueNoteChord(chord);
        // The note above is the chord's first note, or none when the chord has no notes.
        o->setNoteAbove(chord->notes().empty() ? nullptr : chord->notes().front());
        return true;
    }
    if (tag == "Accidental") {
        Accidental* acc = Factory::createAccidental(o);
        read(acc, e, ctx);
        if (!v400) {
            // In format 4.00 the accidental keeps the track it read; otherwise it takes the
            // reader's current track.
            acc->setTrack(ctx.track());
        }
        acc->setParent(o);
        // A later accidental of the same side replaces the earlier one.
        if (acc->placeBelow()) {
            delete o->accidentalBelow();
            o->setAccidentalBelow(acc);
        } else {
            delete o->accidentalAbove();
            o->setAccidentalAbove(acc);
        }
        return true;
    }
    return false;
}

void TRead::read(BagpipeEmbellishment* b, XmlReader& e, ReadContext&)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "subtype") {
            // An unknown type name gives embellishment type 0. Every other tag is reported
            // unknown, common item tags included.
            b->setEmbelType(TConv::fromXml(e.readAsciiText(), EmbellishmentType(0)));
        } else {
            e.unknown();
        }
    }
}

// Symbol children: the file gives a symbol's own track after its children, so they take it
// once the symbol is read; attached earlier they would keep no staff.
namespace {
void tsigChildrenTakeTrack(BSymbol* sym)
{
    // Each item leafs() returns takes the symbol's track.
    for (EngravingItem* child : sym->leafs()) {
        child->setTrack(sym->track());
    }
}
}

bool TRead::readProperties(BSymbol* sym, XmlReader& e, ReadContext& ctx)
{
    // Common item tags are tried first, so a tag they accept never reaches the symbol branches
    // below.
    if (readItemProperties(sym, e, ctx)) {
        return true;
    }
    const AsciiStringView tag(e.name());
    if (tag == "Image") {
        if (Quenor::noImages) {
            e.skipCurrentElement();
        } else {
            Image* image = new Image(sym);
            read(image, e, ctx);
            sym->add(image);
        }
    } else if (tag == "Symbol") {
        // Symbols hold symbols: the nesting a file can ask for is bounded.
        if (!ctx.enterNested()) {
            e.skipCurrentElement();
        } else {
            Symbol* s = Factory::createSymbol(sym);
            read(s, e, ctx);
            sym->add(s);
            // leaveNested() is called only after a successful enterNested(), so the depth count
            // stays paired.
            ctx.leaveNested();
        }
    } else if (tag == "FSymbol") {
        // Font character under a symbol: a symbol carries only symbols and images, so the
        // character is read past and dropped rather than left without an owner.
        FSymbol* s = Factory::createFSymbol(sym);
        // The character is read in full, so its children are consumed, and is then deleted.
        read(s, e, ctx);
        LOGD() << "a font character attached to a symbol is dropped";
        delete s;
    } else if (tag == "systemFlag") {
        sym->setSystemFlag(e.readInt() != 0);
    } else {
        // False lets the caller report the tag.
        return false;
    }
    return true;
}

namespace {
// Format 4.00: the symbol and its music font are set after the children.
void tsigReadSymbol400(Symbol* sym, XmlReader& e, ReadContext& ctx)
{
    // The symbol and font name are only collected during the loop and are applied together after
    // it. The offset rule below sees the symbol read so far, so it takes effect only when name
    // comes before offset.
    SymId symId = SymId::noSym;
    std::string fontName;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "name") {
            const String val = e.readText();
            symId = SymNames::symIdByName(val);
            // The literal noSym stands for no symbol. Other names that match no standard name are
            // tried as user names, and a failed lookup leaves noSym with a debug message.
            if (val != u"noSym" && symId == SymId::noSym) {
                symId = SymNames::symIdByUserName(val);
                if (symId == SymId::noSym) {
                    LOGD("unknown symbol <%s>, falling back to no symbol", val.toStdString().c_str());
                }
            }
        } else if (tag == "font") {
            // Kept as a string and resolved through the font provider after the loop.
            fontName = e.readText().toStdString();
        } else if (tag == "small" || tag == "subtype") {
            e.skipCurrentElement();
        } else if (tag == "offset" && ctx.tvxVersion() <= 399
                   && (symId == SymId::noteheadParenthesisLeft || symId == SymId::noteheadParenthesisRight)
                   && sym->staff() && sym->staff()->isTabStaff(sym->tick())) {
            // Old tablature head parentheses carried offsets of another layout.
            e.skipCurrentElement();
        } else if (tag == "Image") {
            if (Quenor::noImages) {
                e.skipCurrentElement();
            } else {
                Image* image = new Image(sym);
                TRead::read(image, e, ctx);
                sym->add(image);
            }
        } else if (tag == "Symbol") {
            // Symbols hold symbols: the nesting a file can ask for is bounded.
            if (!ctx.enterNested()) {
                e.skipCurrentElement();
            } else {
                Symbol* s = new Symbol(sym);
                TRead::read(s, e, ctx);
                sym->add(s);
                ctx.leaveNested();
            }
        } else if (!TRead::readProperties(static_cast<BSymbol*>(sym), e, ctx)) {
            e.unknown();
        }
    }
    // Any position read from the file is cleared once all tags are read.
    sym->setPos(PointF());
    IEngravingFontPtr font;
    if (!fontName.empty()) {
        // Without a provider, or with no font name, font stays empty and setSym receives an empty
        // pointer.
        if (const auto provider = ctx.engravingFonts()) {
            font = provider->fontByName(fontName);
        }
    }
    sym->setSym(symId, font);
    tsigChildrenTakeTrack(sym);
}
}

void TRead::read(Symbol* sym, XmlReader& e, ReadContext& ctx)
{
    if (ctx.isFormat400()) {
        tsigReadSymbol400(sym, e, ctx);
        return;
    }
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "name") {
            const String val = e.readText();
            SymId symId = SymNames::symIdByName(val);
            if (val != u"noSym" && symId == SymId::noSym) {
                symId = SymNames::symIdByUserName(val);
                if (symId == SymId::noSym) {
                    LOGD("unknown symbol <%s>, falling back to no symbol", val.toStdString().c_str());
                }
            }
            // Outside format 4.00 the symbol is set as soon as its name is read.
            sym->setSym(symId);
        } else if (tag == "font" || tag == "scoreFont") {
            // Both tag names go to the same score-font property.
            readProperty(sym, e, ctx, Pid::SCORE_FONT);
        } else if (tag == "symbolsSize") {
            readProperty(sym, e, ctx, Pid::SYMBOLS_SIZE);
        } else if (tag == "symbolAngle") {
            readProperty(sym, e, ctx, Pid::SYMBOL_ANGLE);
        } else if (tag == "Image") {
            if (Quenor::noImages) {
                e.skipCurrentElement();
            } else {
                Image* image = new Image(sym);
                read(image, e, ctx);
                sym->add(image);
            }
        } else if (tag == "Symbol") {
            // Symbols hold symbols: the nesting a file can ask for is bounded.
            if (!ctx.enterNested()) {
                e.skipCurrentElement();
            } else {
                Symbol* s = new Symbol(sym);
                read(s, e, ctx);
                sym->add(s);
                ctx.leaveNested();
            }
        } else if (!readProperties(static_cast<BSymbol*>(sym), e, ctx)) {
            e.unknown();
        }
    }
    sym->setPos(PointF());
    tsigChildrenTakeTrack(sym);
}

void TRead::read(FSymbol* sym, XmlReader& e, ReadContext& ctx)
{
    // Changes go to a copy of the symbol's current font, which is set back once after the loop, so
    // fontsize and font may come in either order.
    draw::Font font = sym->font();
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "fontsize") {
            font.setPointSizeF(e.readDouble());
        } else if (tag == "font") {
            // The family is set with the tablature font type.
            font.setFamily(e.readText(), draw::Font::Type::Tablature);
        } else if (tag == "code") {
            sym->setCode(e.readInt());
        } else if (!readProperties(static_cast<BSymbol*>(sym), e, ctx)) {
            e.unknown();
        }
    }
    sym->setFont(font);
    tsigChildrenTakeTrack(sym);
}

void TRead::read(Image* img, XmlReader& e, ReadContext& ctx)
{
    // Files up to 1.14 (R2): image sizes were never measured in spatium.
    if (ctx.isFormat400() && ctx.tvxVersion() <= 114) {
        // Files up to version 114 read as format 4.00 start with sizes not in spatium; a later
        // sizeIsSpatium tag still overrides this.
        img->setSizeIsSpatium(false);
    }
    // A pasted image is not marked as coming from the score file.
    img->setFromScoreFile(!ctx.pasteMode());
    bool loaded = false;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "autoScale") {
            readProperty(img, e, ctx, Pid::AUTO_SCALE);
        } else if (tag == "size") {
            readProperty(img, e, ctx, Pid::SIZE);
        } else if (tag == "lockAspectRatio") {
            readProperty(img, e, ctx, Pid::LOCK_ASPECT_RATIO);
        } else if (tag == "sizeIsSpatium") {
            img->setSizeIsSpatium(e.readInt() != 0);
        } else if (tag == "subtype" && ctx.isFormat400()) {
            e.skipCurrentElement();
        } else if (tag == "path") {
            // Records whether the picture was found in the score's store and read; it gates the
            // size fix below.
            loaded = img->loadFromStore(e.readText());
        } else if (tag == "linkPath") {
            // A path outside the score container is never followed: a score must not
            // make the reader open files of its choosing.
            e.skipCurrentElement();
        } else if (!readProperties(static_cast<BSymbol*>(img), e, ctx)) {
            e.unknown();
        }
    }
    // Older files left the size 0 x 0 for the picture's own size, in other units.
    if (ctx.tvxVersion() < 470 && loaded && img->size().isNull()) {
        const SizeF natural = img->imageSize();
        img->setSize(SizeF(natural.width() * 10.0 / 3.0, natural.height() * 10.0 / 3.0));
    }
    tsigChildrenTakeTrack(img);
}

namespace {
// Shared reader of bends and tremolo bars, with a different order for each kind. A bend tries its
// styled properties before anything else; a tremolo bar tries them only after its point and mag
// tags.
template<typename T>
void tsigReadBendLike(T* b, XmlReader& e, ReadContext& ctx, bool isTremoloBar)
{
    PitchValues points;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (!isTremoloBar && TRead::readStyledProperty(b, tag, e, ctx)) {
            continue;
        }
        if (tag == "point") {
            PitchValue pv;
            // Missing attributes read 0, and vibrato is true for any nonzero value. Points are
            // kept in file order.
            pv.time = e.intAttribute("time", 0);
            pv.pitch = e.intAttribute("pitch", 0);
            pv.vibrato = e.intAttribute("vibrato", 0) != 0;
            points.push_back(pv);
            e.skipCurrentElement();
            continue;
        }
        if (isTremoloBar && tag == "mag") {
            // Clamped to 0.1 through 10, so 25 gives 10 and 0 gives 0.1.
            b->setProperty(Pid::MAG, std::clamp(e.readDouble(), 0.1, 10.0));
            continue;
        }
        if (isTremoloBar && TRead::readStyledProperty(b, tag, e, ctx)) {
            continue;
        }
        if (tag == "play") {
            b->setProperty(Pid::PLAY, e.readInt() != 0);
        } else if (isTremoloBar && tag == "lineWidth") {
            TRead::readProperty(b, e, ctx, Pid::LINE_WIDTH);
        } else if (isTremoloBar && ctx.isFormat400()) {
            // The format 4.00 tremolo bar knew no common item tags.
            e.unknown();
        } else if (!TRead::readItemProperties(b, e, ctx)) {
            e.unknown();
        }
    }
    // The points replace all earlier ones; an element with no point tags leaves the item with
    // none.
    b->setPoints(points);
}
}

void TRead::read(Bend* b, XmlReader& e, ReadContext& ctx)
{
    tsigReadBendLike(b, e, ctx, false);
}

void TRead::read(TremoloBar* b, XmlReader& e, ReadContext& ctx)
{
    tsigReadBendLike(b, e, ctx, true);
}

namespace {
const std::unordered_map<std::string, ActionIconType>& tsigActionTypes()
{
    // Built once, on first use. Each code's index in the array is its enum value: acciaccatura
    // gives 0 and grace4 gives 2, so the array must stay in the enum's order.
    static const std::unordered_map<std::string, ActionIconType> table = [] {
        static const char* const codes[] = {
            "acciaccatura", "appoggiatura", "grace4", "grace16", "grace32", "grace8after", "grace16after",
            "grace32after", "beam-auto", "beam-none", "beam-break-left", "beam-break-inner-8th",
            "beam-break-inner-16th", "beam-join", "beam-feathered-decelerate", "beam-feathered-accelerate",
            "insert-vbox", "insert-hbox", "insert-textframe", "insert-fretframe", "insert-staff-type-change",
            "insert-measure", "add-parentheses", "add-brackets", "standard-bend", "pre-bend", "grace-note-bend",
            "slight-bend", "dive", "pre-dive", "dip", "scoop", "add-noteline", "toggle-system-lock",
        };
        std::unordered_map<std::string, ActionIconType> m;
        int i = 0;
        for (const char* c : codes) {
            m.emplace(c, static_cast<ActionIconType>(i++));
        }
        return m;
    }();
    return table;
}
}

void TRead::read(ActionIcon* i, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "action") {
            const String code = e.readText();
            // The code is stored first in every case; in format 4.00 the type is not looked up
            // from it.
            i->setAction(code, 0);
            if (ctx.isFormat400()) {
                // Format 4.00 stored the code alone.
                continue;
            }
            const auto& table = tsigActionTypes();
            const auto it = table.find(code.toStdString());
            // An unknown code leaves the type as it was.
            if (it != table.end()) {
                i->setActionType(it->second);
            }
        } else if (tag == "subtype") {
            // The number is cut to 8 bits before the cast, so 300 gives 44.
            i->setActionType(static_cast<ActionIconType>(static_cast<uint8_t>(e.readInt())));
        } else {
            e.unknown();
        }
    }
}

void TRead::read(Audio* a, XmlReader& e, ReadContext&)
{
    while (e.readNextStartElement()) {
        // Only a path tag is read; every other tag is reported unknown.
        if (e.name() == "path") {
            a->setPath(e.readText());
        } else {
            e.unknown();
        }
    }
}
}
