// Readers of chords, notes, rests and the items a chord or note owns directly:
// stems, hooks, dots, ledger lines, accidentals, ambitus, tapping and parenthesis groups.

#include "tread.h"

#include "engraving/rw/readlimits.h"
#include "engraving/rw/read206/read206.h"
#include "engraving/rw/read400/readcontext.h"
#include "engraving/rw/read400/tread.h"

#include <cmath>
#include <vector>

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/bend.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordbracket.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/utils.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/drumset.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/image.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/notehead.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/part.h"
#include "engraving/dom/partialtie.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stemslash.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/tapping.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/text.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/rw/compat/tremolocompat.h"
#include "engraving/rw/read460/readcontext.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// Returns the value unchanged when it is finite. NaN and either infinity become 0.0, so a
// coordinate read from the file cannot carry a non-finite number into an offset. Example: an x of
// "inf" times any spatium gives 0.0.
double tchordFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// A tonal pitch class outside the spelling table is treated as missing, so the note
// spells itself from its pitch instead of indexing past the table.
int tchordTpc(int v)
{
    // The range -8 to 40 is inclusive and passes through unchanged. Anything outside it returns
    // -9. Example: 41 gives -9, while -8 and 40 are kept.
    return (v < -8 || v > 40) ? -9 : v;
}

// String and fret index the instrument's string table in layout and playback: a value the
// instrument does not have reads as none.
void tchordCheckStringAndFret(Note* n, const ReadContext& ctx)
{
    // With no part or no string data, the string count is 0 and the string check is skipped.
    // Example: on a 6-string instrument the strings index 0 to 5, so string 6 becomes -1.
    const Part* part = n->part();
    const StringData* sd = part ? part->stringData(ctx.tick(), n->staffIdx()) : nullptr;
    const int strings = sd ? sd->strings() : 0;
    if (n->string() >= 0 && strings > 0 && n->string() >= strings) {
        LOGD() << "note string " << n->string() << " outside the instrument's " << strings << " strings";
        n->setString(-1);
    }
    // The fret limit is the instrument's fret count when that is positive, otherwise 127. Example:
    // with 24 frets, fret 25 becomes -1. Negative values are not handled here; the fret and string
    // tags already turn them into -1.
    const int maxFret = sd && sd->frets() > 0 ? sd->frets() : 127;
    if (n->fret() > maxFret) {
        LOGD() << "note fret " << n->fret() << " above " << maxFret;
        n->setFret(-1);
    }
}

// Reports through found whether the tag named a grace kind. The caller needs this flag because
// NORMAL, the value returned for every other tag, is itself a legal note type.
NoteType tchordGraceType(const AsciiStringView& tag, bool& found)
{
    found = true;
    if (tag == "acciaccatura") {
        return NoteType::ACCIACCATURA;
    } else if (tag == "appoggiatura") {
        return NoteType::APPOGGIATURA;
    } else if (tag == "grace4") {
        return NoteType::GRACE4;
    } else if (tag == "grace16") {
        return NoteType::GRACE16;
    } else if (tag == "grace32") {
        return NoteType::GRACE32;
    } else if (tag == "grace8after") {
        return NoteType::GRACE8_AFTER;
    } else if (tag == "grace16after") {
        return NoteType::GRACE16_AFTER;
    } else if (tag == "grace32after") {
        return NoteType::GRACE32_AFTER;
    }
    found = false;
    return NoteType::NORMAL;
}
}

// Reads the tags shared by chords, rests, measure rests and measure repeats. It returns true when
// it consumed the tag. It returns false only when the generic item reader also declines, which
// leaves the caller to report the tag as unknown.
bool TRead::readProperties(ChordRest* ch, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());

    if (tag == "durationType") {
        // Text that is not a known duration name reads as a quarter.
        ch->setDurationType(TConv::fromXml(e.readAsciiText(), DurationType::V_QUARTER));
        // Files up to 1.14 (R2): old whole rests were measure rests, and measure rests last the
        // signature in force at their tick.
        const int v = ctx.isFormat400() ? ctx.tvxVersion() : 460;
        const Fraction cur = ch->ticks();
        if (v < 112 && ch->type() == ElementType::REST && ch->durationType().type() == DurationType::V_WHOLE
            && cur.numerator() != 0 && cur.denominator() != 0 && cur <= Fraction(1, 1)) {
            ch->setDurationType(DurationType::V_MEASURE);
        } else if (ch->durationType().type() != DurationType::V_MEASURE) {
            ch->setTicks(ch->durationType().fraction());
        } else if (v <= 114) {
            const int t = ctx.tick().ticks();
            ch->setTicks(static_cast<read400::ReadContext&>(ctx).compatTimeSigMap()->timesig(t).timesig());
        }
    } else if (tag == "BeamMode") {
        AsciiStringView text = e.readAsciiText();
        if (ctx.isFormat400()) {
            // Format 4.00 named each beam break one level deeper.
            if (text == "begin64") {
                text = "begin32";
            } else if (text == "begin32") {
                text = "begin16";
            }
        }
        BeamMode bm = TConv::fromXml(text, BeamMode::INVALID);
        // A name the converter does not know is tried as a plain integer and cast straight to the
        // enum. Example: "3" gives BeamMode(3). Text that is neither a name nor a number gives
        // AUTO.
        if (bm == BeamMode::INVALID) {
            bool ok = false;
            const int n = String::fromAscii(text.ascii()).toInt(&ok);
            bm = ok ? static_cast<BeamMode>(n) : BeamMode::AUTO;
        }
        ch->setBeamMode(bm);
    } else if (tag == "Articulation") {
        // The track is set before the children are read, so the articulation's properties are read
        // with the chord's track already in place.
        Articulation* atr = Factory::createArticulation(ch);
        atr->setTrack(ch->track());
        while (e.readNextStartElement()) {
            if (!readProperties(atr, e, ctx)) {
                e.unknown();
            }
        }
        ch->add(atr);
    } else if (tag == "Ornament") {
        Ornament* ornament = Factory::createOrnament(ch);
        ornament->setTrack(ch->track());
        while (e.readNextStartElement()) {
            if (!readProperties(ornament, e, ctx)) {
                e.unknown();
            }
        }
        ch->add(ornament);
    } else if (tag == "Tapping" && !ctx.isFormat400()) {
        Tapping* tapping = Factory::createTapping(ch);
        tapping->setTrack(ch->track());
        read(tapping, e, ctx);
        ch->add(tapping);
    } else if (tag == "leadingSpace" || tag == "trailingSpace") {
        LOGD("ChordRest: %s obsolete", tag.ascii());
        e.skipCurrentElement();
    } else if (tag == "small") {
        ch->setSmall(e.readInt() != 0);
    } else if (tag == "duration") {
        const Fraction d = e.readFraction();
        // No length, or one past the score's positions, would run later positions backwards or
        // beyond their range: the length of the duration type stays.
        if (rw::isDurationInRange(d)) {
            ch->setTicks(d);
        } else {
            LOGW() << "duration <" << d.numerator() << "/" << d.denominator() << "> out of range: ignored";
        }
    } else if (tag == "ticklen" && ctx.isFormat400()) {
        read400::TRead::readTicklen(ch, e, static_cast<read400::ReadContext&>(ctx));
    } else if (tag == "dots") {
        // Only the dot count of the current duration type changes. This branch does not set the
        // ticks.
        TDuration d = ch->durationType();
        d.setDots(e.readInt());
        ch->setDurationType(d);
    } else if (tag == "staffMove") {
        ch->setStaffMove(e.readInt());
        if (ctx.isFormat400()) {
            // Format 4.00 only keeps the move inside the item's part.
            const Part* part = ch->part();
            // The target staff is the item's staff plus the move. The part's staves run from
            // startTrack / kVoices up to, but not including, endTrack / kVoices. Example: with 4
            // voices and tracks 8 to 16, staves 2 and 3 belong to the part. A move of +1 from
            // staff 3 targets 4 and is reset to 0. The long type keeps a negative target, such as
            // staff 2 with a move of -3, comparable.
            const long target = long(ch->staffIdx()) + ch->staffMove();
            if (part && (target < long(part->startTrack() / kVoices) || target >= long(part->endTrack() / kVoices))) {
                ch->setStaffMove(0);
            }
        } else {
            ch->checkStaffMoveValidity();
        }
    } else if (tag == "Spanner") {
        readSpanner(e, ctx, ch, ch->track());
    } else if (tag == "Lyrics") {
        Lyrics* lyr = Factory::createLyrics(ch);
        // Lyrics take the reading context's track, not the chord's.
        lyr->setTrack(ctx.track());
        if (ctx.isFormat400()) {
            // Format 4.00 reads the whole element with the lyrics reader.
            read(lyr, e, ctx);
        } else {
            while (e.readNextStartElement()) {
                if (!readProperties(lyr, e, ctx)) {
                    e.unknown();
                }
            }
        }
        ch->add(lyr);
    } else if (tag == "pos") {
        const PointF pt = e.readPoint();
        // The file stores the offset in spatium units, and this step scales it to absolute units.
        // Example: (1, -2) with a spatium of 5 gives (5, -10).
        ch->setOffset(PointF(tchordFinite(pt.x() * ch->spatium()), tchordFinite(pt.y() * ch->spatium())));
    } else if (!readItemProperties(ch, e, ctx)) {
        return false;
    }
    return true;
}

// Each recognized tag may arrive with a visibility flag. Outside format 4.00, any hidden state is
// undone after every recognized tag, so the chord ends up visible.
void TRead::read(Chord* ch, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (readProperties(ch, e, ctx)) {
            // A chord never reads as hidden: its notes carry their own visibility.
            if (!ch->visible() && !ctx.isFormat400()) {
                ch->setVisible(true);
            }
        } else {
            e.unknown();
        }
    }
    // Only the horizontal part is cleared; the vertical offset is kept.
    if (ctx.isFormat400() && ch->noteType() != NoteType::NORMAL && ctx.tvxVersion() < 400) {
        // Grace chords of the oldest files stored a horizontal offset that no longer applies.
        ch->setOffset(PointF(0.0, ch->offset().y()));
    }
}

bool TRead::readProperties(Chord* ch, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    if (ctx.isFormat400()) {
        // Returning false here skips even the generic item reader, so the caller reports these
        // tags as unknown.
        if (tag == "showStemSlash" || tag == "ChordBracket" || tag == "TremoloSingleChord" || tag == "TremoloTwoChord"
            || tag == "combineVoice" || tag == "NoteParenGroup") {
            // Not chord tags of format 4.00.
            return false;
        }
        if (tag == "tickOffset") {
            // Obsolete.
            e.skipCurrentElement();
            return true;
        }
    }

    if (tag == "Note") {
        // The note is added to the chord only after it has read all its children.
        Note* note = Factory::createNote(ch);
        // The note needs the chord's track and parent while it reads its own children.
        note->setTrack(ch->track());
        note->setParent(ch);
        read(note, e, ctx);
        ch->add(note);
        return true;
    }
    // Shared chord-rest tags, and any tag the generic item reader accepts behind them, are
    // consumed here. Such tags never reach the chord-specific branches below.
    if (readProperties(static_cast<ChordRest*>(ch), e, ctx)) {
        return true;
    }

    bool isGrace = false;
    const NoteType graceType = tchordGraceType(tag, isGrace);
    // A grace tag has no content that matters. Its presence alone sets the note type, and its body
    // is skipped.
    if (isGrace) {
        ch->setNoteType(graceType);
        e.skipCurrentElement();
    } else if (tag == "Stem") {
        // Unknown stem children are reported one by one, and the stem stays attached to the chord.
        Stem* s = Factory::createStem(ch);
        while (e.readNextStartElement()) {
            if (!readProperties(s, e, ctx)) {
                e.unknown();
            }
        }
        ch->add(s);
    } else if (tag == "Hook") {
        // A hook is read through the symbol reader.
        Hook* hook = new Hook(ch);
        read(hook, e, ctx);
        ch->add(hook);
    } else if (tag == "StemSlash") {
        // A stem slash accepts only generic item properties.
        StemSlash* ss = Factory::createStemSlash(ch);
        while (e.readNextStartElement()) {
            if (!readItemProperties(ss, e, ctx)) {
                e.unknown();
            }
        }
        ch->add(ss);
    } else if (readProperty(ch, tag, e, ctx, Pid::STEM_DIRECTION)) {
    } else if (tag == "noStem") {
        ch->setNoStem(e.readInt() != 0);
    } else if (tag == "showStemSlash") {
        ch->setShowStemSlash(e.readInt() != 0);
    } else if (tag == "Arpeggio") {
        // The arpeggio is read first and parented afterwards, and the chord then takes it.
        Arpeggio* arpeggio = Factory::createArpeggio(ch);
        arpeggio->setTrack(ch->track());
        read(arpeggio, e, ctx);
        arpeggio->setParent(ch);
        ch->add(arpeggio);
    } else if (tag == "ChordBracket") {
        ChordBracket* cb = Factory::createChordBracket(ch);
        cb->setTrack(ch->track());
        read(cb, e, ctx);
        cb->setParent(ch);
        ch->add(cb);
    } else if (tag == "Tremolo") {
        // The compatibility object decides from the file whether a single-chord or a two-chord
        // tremolo was stored. It fills one member, or both.
        compat::TremoloCompat tcompat;
        tcompat.parent = ch;
        read(&tcompat, e, ctx);
        // The first chord of a cross-measure pair uses its cross-measure duration type. Every
        // other chord uses its plain duration type.
        const TDuration dt = ch->crossMeasure() == CrossMeasure::FIRST ? ch->crossMeasureDurationType() : ch->durationType();
        if (tcompat.two) {
            // An old element that named both kinds keeps the two-chord tremolo only.
            delete tcompat.single;
            tcompat.two->setParent(ch);
            tcompat.two->setDurationType(dt);
            ch->setTremoloTwoChord(tcompat.two, false);
        } else if (tcompat.single) {
            tcompat.single->setParent(ch);
            tcompat.single->setDurationType(dt);
            ch->setTremoloSingleChord(tcompat.single);
        } else {
            LOGE() << "UNREACHABLE was reached";
        }
    } else if (tag == "TremoloSingleChord") {
        // Unlike the combined element, this form always uses the chord's plain duration type.
        TremoloSingleChord* trem = Factory::createTremoloSingleChord(ch);
        trem->setTrack(ch->track());
        compat::TremoloCompat tcompat;
        tcompat.single = trem;
        read(&tcompat, e, ctx);
        trem->setParent(ch);
        trem->setDurationType(ch->durationType());
        ch->setTremoloSingleChord(trem);
    } else if (tag == "TremoloTwoChord") {
        TremoloTwoChord* trem = Factory::createTremoloTwoChord(ch);
        trem->setTrack(ch->track());
        compat::TremoloCompat tcompat;
        tcompat.two = trem;
        read(&tcompat, e, ctx);
        trem->setParent(ch);
        trem->setDurationType(ch->durationType());
        ch->setTremoloTwoChord(trem, false);
    } else if (tag == "ChordLine") {
        ChordLine* cl = Factory::createChordLine(ch);
        read(cl, e, ctx);
        ch->add(cl);
    } else if (tag == "combineVoice" && ctx.linksByLocation() && ctx.quenorVersion() == u"4.4.0") {
        // Program version 4.4.0 wrote the setting as a number: 0 off, anything else on.
        ch->setProperty(Pid::COMBINE_VOICE, e.readInt() == 0 ? AutoOnOff::OFF : AutoOnOff::ON);
    } else if (readProperty(ch, tag, e, ctx, Pid::COMBINE_VOICE)) {
    } else if (tag == "NoteParenGroup") {
        readNoteParenGroup(ch, e, ctx);
    } else {
        return false;
    }
    return true;
}

// Collects note indexes and up to one left and one right parenthesis, then gives the chord one
// parenthesis group covering those notes. A parenthesis that ends up in no group is deleted here.
// A group whose notes are already covered, or that has no valid note, is dropped whole.
void TRead::readNoteParenGroup(Chord* ch, XmlReader& e, ReadContext& ctx)
{
    // Indexes count the notes in their final order: on a drum staff that is the order of the
    // drum set's lines, which the notes have not been given yet.
    const Staff* staff = ctx.staff(ch->staffIdx());
    const StaffType* staffType = staff ? staff->staffTypeForElement(ch) : nullptr;
    if (staffType && staffType->group() == StaffGroup::PERCUSSION) {
        const Part* part = staff->part();
        const Instrument* instrument = part ? part->instrument(ch->tick()) : nullptr;
        const Drumset* drumset = instrument ? instrument->drumset() : nullptr;
        if (!drumset) {
            LOGW() << "no drumset";
        }
        // The drum set may be null here; it is passed on either way, after the warning.
        updatePercussionNotes(ch, drumset);
    }
    // Sorting happens before any index is read, so index 0 names the first note of the sorted
    // list.
    ch->sortNotes();

    // Parentheses take the reading context's track, not the chord's.
    const track_idx_t track = ctx.track();
    std::vector<Note*> notes;
    Parenthesis* left = nullptr;
    Parenthesis* right = nullptr;
    std::vector<Parenthesis*> spare;

    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "Notes") {
            while (e.readNextStartElement()) {
                if (e.name() == "NoteIdx") {
                    const int idx = e.readInt();
                    const int count = static_cast<int>(ch->notes().size());
                    // An index outside the note list is logged and skipped. Example: a chord of 3
                    // notes accepts 0 to 2, so 3 or -1 is dropped.
                    if (idx >= 0 && idx < count) {
                        notes.push_back(ch->notes().at(static_cast<size_t>(idx)));
                    } else {
                        LOGE() << "Note index " << idx << " out of bounds " << count;
                    }
                } else {
                    e.unknown();
                }
            }
        } else if (tag == "Parenthesis") {
            Parenthesis* p = Factory::createParenthesis(ch);
            read(p, e, ctx);
            p->setParent(ch);
            p->setTrack(track);
            // The reference selects the left or right slot by the parenthesis's direction. A
            // second parenthesis for the same side takes the slot, and the earlier one goes to
            // spare.
            Parenthesis*& slot = p->direction() == DirectionH::LEFT ? left : right;
            if (slot) {
                spare.push_back(slot);
            }
            slot = p;
        } else {
            e.unknown();
        }
    }
    // Parentheses a later one of the same side replaced are not kept anywhere.
    for (Parenthesis* p : spare) {
        delete p;
    }

    // Deleting a null pointer does nothing, so a group that never read a parenthesis is handled by
    // the same two lines.
    if (notes.empty()) {
        LOGW() << "NoteParenGroup has no valid notes, skipping";
        delete left;
        delete right;
        return;
    }
    // If any one note already belongs to a group, the whole new group and both its parentheses are
    // discarded.
    for (const Note* n : notes) {
        if (ch->findNoteParenthesisInfo(n)) {
            LOGW("TRead::readNoteParenGroup") << "Skipping duplicate NoteParenGroup: note already covered by existing group";
            delete left;
            delete right;
            return;
        }
    }
    // A missing side is created here. The left one keeps the direction the factory gives it, and
    // the right one is turned explicitly.
    if (!left) {
        left = Factory::createParenthesis(ch);
        left->setParent(ch);
        left->setTrack(track);
    }
    if (!right) {
        right = Factory::createParenthesis(ch);
        right->setParent(ch);
        right->setTrack(track);
        right->setDirection(DirectionH::RIGHT);
    }

    // When this chord is a linked copy, the first note of the group is looked up in the main
    // chord's staff. If that note's group there has both parentheses, the new ones are linked to
    // them, so the two groups stay in step. Only the first note is used for the lookup.
    if (ch->links()) {
        Chord* mainChord = static_cast<Chord*>(ch->links()->mainElement());
        if (mainChord && mainChord != ch && mainChord->isChord()) {
            Note* mainNote = static_cast<Note*>(notes.front()->findLinkedInStaff(mainChord->staff()));
            if (mainNote) {
                const NoteParenthesisInfo* info = mainChord->findNoteParenthesisInfo(mainNote);
                if (info && info->leftParen && info->rightParen) {
                    left->linkTo(info->leftParen);
                    right->linkTo(info->rightParen);
                }
            }
        }
    }

    // The chord takes the new group, with both parentheses and the collected notes.
    ch->addNoteParenthesisInfo(new NoteParenthesisInfo(left, right, notes));
}

void TRead::read(Note* n, XmlReader& e, ReadContext& ctx)
{
    // Both spellings start invalid, so a file with no spelling tags leaves the note to spell
    // itself from its pitch.
    n->setTpc1(Tpc::TPC_INVALID);
    n->setTpc2(Tpc::TPC_INVALID);

    bool pitchKept = true;
    bool writtenSpelling = false;
    while (e.readNextStartElement()) {
        // The pitch is handled here rather than in readProperties, so the reader can tell whether
        // the value from the file survived pitchFromFile unchanged.
        if (e.name() == "pitch") {
            const int pitch = rw::readPitchText(e);
            n->setPitch(rw::pitchFromFile(pitch), false);
            pitchKept = n->pitch() == pitch;
            continue;
        }
        // The flag is set by the tag's name before the tag is read. Any tpc2 tag counts, even one
        // whose value then reads as missing.
        writtenSpelling = writtenSpelling || e.name() == "tpc2";
        if (!readProperties(n, e, ctx)) {
            e.unknown();
        }
    }
    if (!writtenSpelling) {
        // A written spelling is saved only where it differs from the sounding one; without it the
        // staff's transposition gives it. Kept as the sounding one, it would be taken for a wrong
        // spelling and move the pitch of a transposing instrument.
        n->setTpc2(Tpc::TPC_INVALID);
    }
    if (!pitchKept) {
        // The file's spelling belongs to the pitch it gave, not to the one kept: it is worked
        // out from the pitch, or it would move the pitch on the next read.
        n->setTpc1(Tpc::TPC_INVALID);
        n->setTpc2(Tpc::TPC_INVALID);
    }
    // The string and fret check runs after every tag is read. By then a later track tag has
    // already placed the note on its final staff and part.
    tchordCheckStringAndFret(n, ctx);
    // Setup comes last, after pitch and spelling are final, using the reading tick and paste mode.
    n->setupAfterRead(ctx.tick(), ctx.pasteMode());
}

// Each of the three fields takes the integer from the file as it stands, with no range check. Any
// other child is reported as unknown.
void TRead::read(NoteEvent* ne, XmlReader& e, ReadContext&)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "pitch") {
            ne->pitch = e.readInt();
        } else if (tag == "ontime") {
            ne->ontime = e.readInt();
        } else if (tag == "len") {
            ne->len = e.readInt();
        } else {
            e.unknown();
        }
    }
}

// Reads one note child. Version checks for format 4.00 come first, the location-linked Symbol case
// follows, and then the general tag list runs. Whatever that list does not know goes to the
// generic item reader.
bool TRead::readProperties(Note* n, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    const bool v400 = ctx.isFormat400();
    // This holds only for format 4.00 files whose stored version is below 400.
    const bool before400 = v400 && ctx.tvxVersion() < 400;

    if (v400 && (tag == "centOffset" || tag == "Text" || tag == "LaissezVib" || tag == "PartialTie"
                 || tag == "overrideBendVisibilityRules" || tag == "hideGeneratedParentheses")) {
        // Not note tags of format 4.00.
        return readItemProperties(n, e, ctx);
    }
    if (before400 && tag == "ghost") {
        // Older files called dead notes ghost notes.
        n->setDeadNote(e.readInt() != 0);
        return true;
    }
    if (before400 && tag == "velocity") {
        // Older velocities meant something else; the default is kept.
        e.skipCurrentElement();
        return true;
    }
    // For files with links by location every Symbol tag is handled here, so the general Symbol
    // branch further down is reached only by other files.
    if (ctx.linksByLocation() && tag == "Symbol") {
        Symbol* s = new Symbol(n);
        s->setFlag(ElementFlag::MOVABLE, true);
        s->setTrack(n->track());
        read(s, e, ctx);
        if (s->sym() == SymId::noteheadParenthesisLeft || s->sym() == SymId::noteheadParenthesisRight) {
            // Head parentheses were symbols of the note before 4.60.
            // The symbol was never added anywhere, so nothing can reach it: it goes at once
            // (a score frees its postponed deletions only when a command ends).
            n->setProperty(Pid::PARENTHESES, ParenthesesMode::BOTH);
            delete s;
        } else {
            n->add(s);
        }
        return true;
    }

    if (tag == "pitch") {
        // This pitch branch serves callers of readProperties other than the note reader. It does
        // not compare the kept pitch with the one from the file.
        n->setPitch(rw::pitchFromFile(rw::readPitchText(e)), false);
    } else if (readProperty(n, tag, e, ctx, Pid::CENT_OFFSET)) {
    } else if (tag == "tpc") {
        // Both spellings take the same value. A tpc2 tag read after this one then overrides the
        // written spelling; a tpc tag read after tpc2 overwrites it.
        const int tpc = tchordTpc(e.readInt());
        n->setTpc1(tpc);
        n->setTpc2(tpc);
    } else if (tag == "track") {
        // Later children take their track from n->track(), so they follow a track tag only when it
        // comes before them.
        n->setTrack(e.readInt());
    } else if (tag == "Spanner") {
        readSpanner(e, ctx, n, n->track());
    } else if (tag == "tpc2") {
        n->setTpc2(tchordTpc(e.readInt()));
    } else if (tag == "small") {
        n->setSmall(e.readInt() != 0);
    } else if (tag == "mirror") {
        readProperty(n, e, ctx, Pid::MIRROR);
    } else if (tag == "dotPosition") {
        readProperty(n, e, ctx, Pid::DOT_POSITION);
    } else if (tag == "fixed") {
        n->setFixed(e.readInt() != 0);
    } else if (tag == "fixedLine") {
        n->setFixedLine(e.readInt());
    } else if (tag == "headScheme") {
        readProperty(n, e, ctx, Pid::HEAD_SCHEME);
    } else if (tag == "head") {
        readProperty(n, e, ctx, Pid::HEAD);
    } else if (tag == "velocity") {
        n->setUserVelocity(e.readInt());
    } else if (tag == "play") {
        n->setPlay(e.readInt() != 0);
    } else if (tag == "tuning") {
        n->setTuning(e.readDouble());
    } else if (tag == "fret") {
        // Fret and string come from the file unchecked; the layout indexes with them.
        const int fret = e.readInt();
        // Negative values collapse to -1. Example: -3 gives -1, and 0 is kept.
        n->setFret(fret >= 0 ? fret : -1);
    } else if (tag == "string") {
        const int string = e.readInt();
        n->setString(string >= 0 ? string : -1);
    } else if (tag == "ghost") {
        n->setGhost(e.readInt() != 0);
    } else if (tag == "dead") {
        n->setDeadNote(e.readInt() != 0);
    } else if (tag == "headType") {
        readProperty(n, e, ctx, Pid::HEAD_TYPE);
    } else if (tag == "veloType") {
        readProperty(n, e, ctx, Pid::VELO_TYPE);
    } else if (tag == "line") {
        n->setLine(e.readInt());
    } else if (tag == "overrideBendVisibilityRules") {
        n->setOverrideBendVisibilityRules(e.readInt() != 0);
    } else if (tag == "Fingering") {
        Fingering* f = Factory::createFingering(n);
        f->setTrack(n->track());
        read(f, e, ctx);
        n->add(f);
    } else if (tag == "Symbol") {
        Symbol* s = new Symbol(n);
        s->setFlag(ElementFlag::MOVABLE, true);
        s->setTrack(n->track());
        read(s, e, ctx);
        n->add(s);
    } else if (tag == "Image") {
        if (Quenor::noImages) {
            e.skipCurrentElement();
        } else {
            Image* image = new Image(n);
            image->setTrack(n->track());
            read(image, e, ctx);
            n->add(image);
        }
    } else if (tag == "Bend") {
        Bend* b = Factory::createBend(n);
        b->setTrack(n->track());
        read(b, e, ctx);
        n->add(b);
    } else if (tag == "NoteDot") {
        NoteDot* dot = Factory::createNoteDot(n);
        read(dot, e, ctx);
        n->add(dot);
    } else if (tag == "Events") {
        // The events are collected first and then replace the note's list as a whole. An empty
        // Events element therefore sets an empty list.
        NoteEventList events;
        while (e.readNextStartElement()) {
            if (e.name() == "Event") {
                NoteEvent ne;
                read(&ne, e, ctx);
                events.push_back(ne);
            } else {
                e.unknown();
            }
        }
        n->setPlayEvents(events);
        // The chord is marked as using user-defined play events. A note without a chord still
        // keeps its list.
        if (n->chord()) {
            n->chord()->setPlayEventType(PlayEventType::User);
        }
    } else if (tag == "Accidental") {
        Accidental* a = Factory::createAccidental(n);
        a->setTrack(n->track());
        read(a, e, ctx);
        n->add(a);
    } else if (tag == "Text") {
        Text* t = Factory::createText(n, TextStyleType::DEFAULT);
        t->setTrack(n->track());
        read(t, e, ctx);
        n->add(t);
    } else if (tag == "ChordLine" && n->chord()) {
        ChordLine* cl = Factory::createChordLine(n->chord());
        read(cl, e, ctx);
        cl->setNote(n);
        n->chord()->add(cl);
    } else if (tag == "LaissezVib") {
        LaissezVib* lv = Factory::createLaissezVib(n);
        read(lv, e, ctx);
        lv->setParent(n);
        n->add(lv);
    } else if (tag == "PartialTie") {
        PartialTie* pt = Factory::createPartialTie(n);
        read(pt, e, ctx);
        // An outgoing partial tie starts at this note. Every other direction makes this note its
        // end.
        if (pt->partialSpannerDirection() == PartialSpannerDirection::OUTGOING) {
            pt->setStartNote(n);
        } else {
            pt->setEndNote(n);
        }
        n->add(pt);
    } else if (readProperty(n, tag, e, ctx, Pid::HIDE_GENERATED_PARENTHESES)) {
    } else if (!readItemProperties(n, e, ctx)) {
        return false;
    }
    return true;
}

void TRead::read(Rest* r, XmlReader& e, ReadContext& ctx)
{
    // Only format 4.00 files get the newer NoteDot and alignWithOtherRests handling below.
    const bool v400 = ctx.isFormat400();
    // Files up to 4.19 hung a rest's images and symbols on the rest's segment. While the rest
    // still waits on the provisional segment they are kept aside and placed once it is known.
    const bool onSegment = v400 || (ctx.linksByLocation() && ctx.tvxVersion() <= 419);
    std::vector<EngravingItem*> segmentItems;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (onSegment && tag == "Image") {
            if (Quenor::noImages) {
                e.skipCurrentElement();
            } else {
                // The image is parented to the provisional segment while it reads, and is moved or
                // deleted after the loop.
                Image* image = new Image(ctx.dummy()->segment());
                image->setTrack(r->track());
                read(image, e, ctx);
                segmentItems.push_back(image);
            }
        } else if (onSegment && tag == "Symbol") {
            Symbol* s = new Symbol(ctx.dummy()->segment());
            s->setFlag(ElementFlag::MOVABLE, true);
            s->setTrack(r->track());
            read(s, e, ctx);
            segmentItems.push_back(s);
        } else if (v400 && tag == "NoteDot") {
            NoteDot* dot = Factory::createNoteDot(r);
            read(dot, e, ctx);
            r->add(dot);
        } else if (v400 && tag == "alignWithOtherRests") {
            if (!readItemProperties(r, e, ctx)) {
                e.unknown();
            }
        } else if (tag == "NoteDot") {
            NoteDot* dot = Factory::createNoteDot(r);
            while (e.readNextStartElement()) {
                if (!readItemProperties(dot, e, ctx)) {
                    e.unknown();
                }
            }
            r->add(dot);
        } else if (readStyledProperty(r, tag, e, ctx)) {
        } else if (readProperty(r, tag, e, ctx, Pid::ALIGN_WITH_OTHER_RESTS)) {
        } else if (!readProperties(static_cast<ChordRest*>(r), e, ctx)) {
            e.unknown();
        }
    }
    // If nothing was set aside, no segment is needed.
    if (segmentItems.empty()) {
        return;
    }
    // The rest's own segment, or the one the measure reader puts it into at the reading tick.
    Segment* seg = r->parent() && r->parent()->isSegment() ? static_cast<Segment*>(r->parent()) : nullptr;
    if (seg && seg == ctx.dummy()->segment()) {
        seg = nullptr;
    }
    MeasureBase* mb = ctx.currentMeasure();
    if (!seg && mb && mb->isMeasure() && !ctx.pasteMode()) {
        seg = static_cast<Measure*>(mb)->getSegment(SegmentType::ChordRest, ctx.tick());
    }
    // With no segment found, the collected images and symbols are deleted, so none is left without
    // a parent.
    for (EngravingItem* item : segmentItems) {
        if (seg) {
            item->setParent(seg);
            seg->add(item);
        } else {
            delete item;
        }
    }
}

// Images and symbols of a measure rest are always attached to the rest itself. The rest-specific
// tags are tried before the shared chord-rest tags.
void TRead::read(MMRest* r, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "Image") {
            if (Quenor::noImages) {
                e.skipCurrentElement();
            } else {
                Image* image = new Image(r);
                image->setTrack(r->track());
                read(image, e, ctx);
                r->add(image);
            }
        } else if (tag == "Symbol") {
            Symbol* s = new Symbol(r);
            s->setFlag(ElementFlag::MOVABLE, true);
            s->setTrack(r->track());
            read(s, e, ctx);
            r->add(s);
        } else if (tag == "NoteDot" && ctx.isFormat400()) {
            NoteDot* dot = Factory::createNoteDot(r);
            read(dot, e, ctx);
            r->add(dot);
        } else if (tag == "NoteDot") {
            NoteDot* dot = Factory::createNoteDot(r);
            while (e.readNextStartElement()) {
                if (!readItemProperties(dot, e, ctx)) {
                    e.unknown();
                }
            }
            r->add(dot);
        } else if (tag == "mmRestNumberPos") {
            // Older files stored the number's position itself rather than its offset.
            const PropertyValue def = r->score()->style().value(Sid::mmRestNumberPos);
            const double base = def.isValid() ? def.toReal() : 0.0;
            r->setProperty(Pid::MM_REST_NUMBER_OFFSET, Spatium(e.readDouble() - (std::isfinite(base) ? base : 0.0)));
        } else if (!ctx.isFormat400() && readProperty(r, tag, e, ctx, Pid::MM_REST_NUMBER_OFFSET)) {
            // Format 4.00 takes the offset only as one of the rest's styled properties.
        } else if (readStyledProperty(r, tag, e, ctx)) {
        } else if (readProperties(r, e, ctx)) {
        } else if (!readProperties(static_cast<ChordRest*>(r), e, ctx)) {
            e.unknown();
        }
    }
}

// Accepts only the number-visibility tag and reads any nonzero integer as visible.
bool TRead::readProperties(MMRest* r, XmlReader& e, ReadContext&)
{
    if (e.name() == "mmRestNumberVisible") {
        r->setProperty(Pid::MM_REST_NUMBER_VISIBLE, e.readInt() != 0);
        return true;
    }
    return false;
}

void TRead::read(MeasureRepeat* r, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (e.name() == "subtype") {
            // The subtype is stored as the number of measures the repeat covers.
            r->setNumMeasures(e.readInt());
        } else if (readStyledProperty(r, AsciiStringView(e.name()), e, ctx)) {
        } else if (!readProperties(static_cast<ChordRest*>(r), e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(Stem* s, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (!readProperties(s, e, ctx)) {
            e.unknown();
        }
    }
}

// Old stem lengths are discarded and set to zero. Newer files are tried in turn as the user
// length, then styled properties, then generic item properties.
bool TRead::readProperties(Stem* s, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    if (tag == "userLen" && ctx.isFormat400() && ctx.tvxVersion() < 400) {
        // Older stem lengths were measured differently: the default length is kept.
        e.skipCurrentElement();
        s->setUserLength(Spatium(0.0));
        return true;
    }
    if (readProperty(s, tag, e, ctx, Pid::USER_LEN)) {
        return true;
    }
    if (readStyledProperty(s, tag, e, ctx)) {
        return true;
    }
    return readItemProperties(s, e, ctx);
}

void TRead::read(StemSlash* s, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (!readItemProperties(s, e, ctx)) {
            e.unknown();
        }
    }
}

// A hook has no tags of its own and is read entirely as a symbol.
void TRead::read(Hook* hook, XmlReader& e, ReadContext& ctx)
{
    read(static_cast<Symbol*>(hook), e, ctx);
}

// A notehead is read entirely as a symbol.
void TRead::read(NoteHead* head, XmlReader& e, ReadContext& ctx)
{
    read(static_cast<Symbol*>(head), e, ctx);
}

// For format 4.00 files the name and subtype text is consumed and dropped. Every other child goes
// to the generic item reader.
void TRead::read(NoteDot* d, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (ctx.isFormat400() && (e.name() == "name" || e.name() == "subtype")) {
            // Older dots carried a name and a subtype that no longer mean anything.
            e.readText();
        } else if (!readItemProperties(d, e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(LedgerLine* l, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (!readProperties(l, e, ctx)) {
            e.unknown();
        }
    }
}

// Lengths and widths are stored in spatium units and scaled here. Example: a lineLen of 2.5 with a
// spatium of 5 gives 12.5. The width goes into the line's layout data.
bool TRead::readProperties(LedgerLine* l, XmlReader& e, ReadContext&)
{
    const AsciiStringView tag(e.name());
    if (tag == "lineLen") {
        l->setLen(e.readDouble() * l->spatium());
    } else if (tag == "vertical") {
        l->setVertical(e.readInt() != 0);
    } else if (tag == "lineWidth") {
        l->mutldata()->lineWidth = e.readDouble() * l->spatium();
    } else {
        return false;
    }
    return true;
}

void TRead::read(Accidental* a, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "bracket") {
            // A value that does not parse as an integer, or lies past the last allowed kind,
            // leaves the bracket unchanged.
            bool ok = false;
            const int i = e.readText().toInt(&ok);
            // Round brackets, square brackets and braces; anything else keeps the default. Files
            // before 4.60 know only the two bracket kinds.
            const int last = ctx.linksByLocation() ? int(AccidentalBracket::BRACKET) : int(AccidentalBracket::BRACE);
            if (ok && i >= 0 && i <= last) {
                a->setBracket(AccidentalBracket(i));
            }
        } else if (tag == "subtype") {
            a->setSubtype(e.readAsciiText());
        } else if (tag == "role") {
            // Only 1 is taken as given. Any other number, such as 2, reads as role 0.
            a->setRole(AccidentalRole(e.readInt() == 1 ? 1 : 0));
        } else if (tag == "small") {
            a->setSmall(e.readInt() != 0);
        } else if (readProperty(a, tag, e, ctx, Pid::STACKING_ORDER_OFFSET)) {
        } else if (!readItemProperties(a, e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(Ambitus* a, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (!readProperties(a, e, ctx)) {
            e.unknown();
        }
    }
}

bool TRead::readProperties(Ambitus* a, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    // The head, head type, mirror and line width are each tried as plain properties before the
    // named tags.
    if (readProperty(a, tag, e, ctx, Pid::HEAD)
        || readProperty(a, tag, e, ctx, Pid::HEAD_TYPE)
        || readProperty(a, tag, e, ctx, Pid::MIRROR)
        || readProperty(a, tag, e, ctx, Pid::LINE_WIDTH)) {
        return true;
    }
    if (tag == "hasLine") {
        // The hasLine flag is stored in the ambitus's GHOST property.
        a->setProperty(Pid::GHOST, e.readInt() != 0);
    } else if (tag == "topPitch") {
        a->setTopPitch(e.readInt(), false);
    } else if (tag == "bottomPitch") {
        a->setBottomPitch(e.readInt(), false);
    } else if (tag == "topTpc") {
        a->setTopTpc(tchordTpc(e.readInt()), false);
    } else if (tag == "bottomTpc") {
        a->setBottomTpc(tchordTpc(e.readInt()), false);
    } else if (tag == "topAccidental" || tag == "bottomAccidental") {
        // These tags fill the accidental objects the ambitus already owns. A child that is not an
        // Accidental, or a missing accidental object, is skipped.
        Accidental* acc = tag == "topAccidental" ? a->topAccidental() : a->bottomAccidental();
        while (e.readNextStartElement()) {
            if (e.name() == "Accidental" && acc && ctx.isFormat400() && ctx.tvxVersion() < 301) {
                // The oldest files wrote accidentals in the 2.06 vocabulary.
                read206::Read206::readAccidental206(acc, e, static_cast<read400::ReadContext&>(ctx));
            } else if (e.name() == "Accidental" && acc) {
                read(acc, e, ctx);
            } else {
                e.skipCurrentElement();
            }
        }
    } else {
        return readItemProperties(a, e, ctx);
    }
    return true;
}

// Reads the hand, the half slurs and the articulation properties a tapping inherits. A hand name
// the converter does not know reads as INVALID.
void TRead::read(Tapping* t, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "hand") {
            t->setHand(TConv::fromXml(e.readAsciiText(), TappingHand::INVALID));
        } else if (tag == TConv::toXml(ElementType::TAPPING_HALF_SLUR).ascii()) {
            TappingHalfSlur* hs = new TappingHalfSlur(t);
            read(hs, e, ctx);
            hs->setParent(t);
            // Each half slur goes above or below according to its own flag, which it read from the
            // file just before.
            if (hs->isHalfSlurAbove()) {
                t->setHalfSlurAbove(hs);
            } else {
                t->setHalfSlurBelow(hs);
            }
        } else if (!readProperties(static_cast<Articulation*>(t), e, ctx)) {
            e.unknown();
        }
    }
}

// Reads the above-or-below flag and the partial spanner direction first. Every other child goes to
// the general slur-and-tie reader.
void TRead::read(TappingHalfSlur* s, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "isHalfSlurAbove") {
            s->setIsHalfSlurAbove(e.readInt() != 0);
        } else if (readProperty(s, tag, e, ctx, Pid::PARTIAL_SPANNER_DIRECTION)) {
        } else if (!readProperties(static_cast<SlurTie*>(s), e, ctx)) {
            e.unknown();
        }
    }
}
}
