/*
 * Translates sound ids, categories and subcategories to and from fixed lowercase strings, and uses
 * those strings to build, check, write and read PlaybackSetupData. Each pair table below becomes a
 * hash map the first time its accessor is called. Enum to string is a hash lookup; string to enum
 * is a linear scan of the same map. PlaybackSetupData keeps its id and subcategories as these
 * strings and its category as the enum, and toString and fromString share one text form:
 * "category.id", with ".sub:sub" appended when subcategories exist.
 */
#include "playbacksetupdata.h"

#include <unordered_map>
#include <utility>

using namespace orva;
using namespace orva::mpe;

namespace {
// Every SoundId with its text, Undefined and Unknown included, so both can be written and read
// back. soundIdFromString can only return a value that is listed here, Unknown or Undefined; an
// enum value missing from this list turns into the shared empty string when written.
const std::pair<SoundId, const char*> kMpeIdList[] = {
    { SoundId::Undefined, "undefined" },
    { SoundId::Unknown, "unknown" },
    { SoundId::Accordion, "accordion" },
    { SoundId::Bandoneon, "bandoneon" },
    { SoundId::Concertina, "concertina" },
    { SoundId::Harmonica, "harmonica" },
    { SoundId::Melodica, "melodica" },
    { SoundId::Sheng, "sheng" },
    { SoundId::Celesta, "celesta" },
    { SoundId::Clavichord, "clavichord" },
    { SoundId::Harpsichord, "harpsichord" },
    { SoundId::Virginal, "virginal" },
    { SoundId::Piano, "piano" },
    { SoundId::Organ, "organ" },
    { SoundId::Harmonium, "harmonium" },
    { SoundId::Synthesizer, "synthesizer" },
    { SoundId::Theremin, "theremin" },
    { SoundId::OndesMartenot, "ondes_martenot" },
    { SoundId::Harp, "harp" },
    { SoundId::Cavaquinho, "cavaquinho" },
    { SoundId::Guitar, "guitar" },
    { SoundId::BassGuitar, "bass_guitar" },
    { SoundId::Banjo, "banjo" },
    { SoundId::Ukulele, "ukulele" },
    { SoundId::Mandolin, "mandolin" },
    { SoundId::MtnDulcimer, "mtn_dulcimer" },
    { SoundId::Lute, "lute" },
    { SoundId::Theorbo, "theorbo" },
    { SoundId::Archlute, "archlute" },
    { SoundId::Balalaika, "balalaika" },
    { SoundId::Guzheng, "guzheng" },
    { SoundId::Guqin, "guqin" },
    { SoundId::Pipa, "pipa" },
    { SoundId::Yangqin, "yangqin" },
    { SoundId::Koto, "koto" },
    { SoundId::Oud, "oud" },
    { SoundId::Shamisen, "shamisen" },
    { SoundId::Sitar, "sitar" },
    { SoundId::Prim, "prim" },
    { SoundId::Brac, "brac" },
    { SoundId::Bugarija, "bugarija" },
    { SoundId::Berda, "berda" },
    { SoundId::Celo, "celo" },
    { SoundId::Bandurria, "bandurria" },
    { SoundId::Laud, "laud" },
    { SoundId::StringsGroup, "strings_group" },
    { SoundId::Violin, "violin" },
    { SoundId::Viola, "viola" },
    { SoundId::ViolaDagamba, "viola_dagamba" },
    { SoundId::Violoncello, "violoncello" },
    { SoundId::Viol, "viol" },
    { SoundId::PardessusViol, "pardessus_viol" },
    { SoundId::Baryton, "baryton" },
    { SoundId::Violone, "violone" },
    { SoundId::Nyckelharpa, "nyckelharpa" },
    { SoundId::Erhu, "erhu" },
    { SoundId::Ajaeng, "ajaeng" },
    { SoundId::Gayageum, "gayageum" },
    { SoundId::Contrabass, "contrabass" },
    { SoundId::Octobass, "octobass" },
    { SoundId::TimpleCanario, "timple_canario" },
    { SoundId::WindsGroup, "winds_group" },
    { SoundId::Piccolo, "piccolo" },
    { SoundId::Dulzaina, "dulzaina" },
    { SoundId::Heckelphone, "heckelphone" },
    { SoundId::HeckelphoneClarinet, "heckelphone_clarinet" },
    { SoundId::Oboe, "oboe" },
    { SoundId::Lupophone, "lupophone" },
    { SoundId::Flute, "flute" },
    { SoundId::PanFlute, "pan_flute" },
    { SoundId::Danso, "danso" },
    { SoundId::Daegeum, "daegeum" },
    { SoundId::Traverso, "traverso" },
    { SoundId::Dizi, "dizi" },
    { SoundId::Shakuhachi, "shakuhachi" },
    { SoundId::Hichiriki, "hichiriki" },
    { SoundId::Sho, "sho" },
    { SoundId::Fife, "fife" },
    { SoundId::Whistle, "whistle" },
    { SoundId::Flageolet, "flageolet" },
    { SoundId::Recorder, "recorder" },
    { SoundId::Ocarina, "ocarina" },
    { SoundId::Gemshorn, "gemshorn" },
    { SoundId::Quena, "quena" },
    { SoundId::Horn, "horn" },
    { SoundId::Bassethorn, "bassethorn" },
    { SoundId::Shawm, "shawm" },
    { SoundId::Cromorne, "cromorne" },
    { SoundId::Crumhorn, "crumhorn" },
    { SoundId::Cornamuse, "cornamuse" },
    { SoundId::Kelhorn, "kelhorn" },
    { SoundId::Rauschpfeife, "rauschpfeife" },
    { SoundId::Duduk, "duduk" },
    { SoundId::Shenai, "shenai" },
    { SoundId::Clarinet, "clarinet" },
    { SoundId::Chalumeau, "chalumeau" },
    { SoundId::Xaphoon, "xaphoon" },
    { SoundId::Tarogato, "tarogato" },
    { SoundId::Octavin, "octavin" },
    { SoundId::Saxophone, "saxophone" },
    { SoundId::Aulochrome, "aulochrome" },
    { SoundId::Bassoon, "bassoon" },
    { SoundId::Contrabassoon, "contrabassoon" },
    { SoundId::Dulcian, "dulcian" },
    { SoundId::Rackett, "rackett" },
    { SoundId::Sarrusophone, "sarrusophone" },
    { SoundId::Bagpipe, "bagpipe" },
    { SoundId::Tuba, "tuba" },
    { SoundId::Cornet, "cornet" },
    { SoundId::Posthorn, "posthorn" },
    { SoundId::BrassGroup, "brass_group" },
    { SoundId::Trumpet, "trumpet" },
    { SoundId::Bugle, "bugle" },
    { SoundId::MellophoneBugle, "mellophone_bugle" },
    { SoundId::EuphoniumBugle, "euphonium_bugle" },
    { SoundId::Euphonium, "euphonium" },
    { SoundId::Fiscorn, "fiscorn" },
    { SoundId::Flugelhorn, "flugelhorn" },
    { SoundId::Kuhlohorn, "kuhlohorn" },
    { SoundId::Ophicleide, "ophicleide" },
    { SoundId::Cornettino, "cornettino" },
    { SoundId::Cornett, "cornett" },
    { SoundId::Serpent, "serpent" },
    { SoundId::Trombone, "trombone" },
    { SoundId::Cimbasso, "cimbasso" },
    { SoundId::Sackbut, "sackbut" },
    { SoundId::Sousaphone, "sousaphone" },
    { SoundId::Helicon, "helicon" },
    { SoundId::Conch, "conch" },
    { SoundId::Saxhorn, "saxhorn" },
    { SoundId::Horagai, "horagai" },
    { SoundId::Alphorn, "alphorn" },
    { SoundId::RagDung, "rag_dung" },
    { SoundId::Didgeridoo, "didgeridoo" },
    { SoundId::Shofar, "shofar" },
    { SoundId::Vuvuzela, "vuvuzela" },
    { SoundId::Timpani, "timpani" },
    { SoundId::RotoToms, "roto_toms" },
    { SoundId::Tubaphone, "tubaphone" },
    { SoundId::SteelDrums, "steel_drums" },
    { SoundId::Glockenspiel, "glockenspiel" },
    { SoundId::Xylophone, "xylophone" },
    { SoundId::Xylomarimba, "xylomarimba" },
    { SoundId::Vibraphone, "vibraphone" },
    { SoundId::Dulcimer, "dulcimer" },
    { SoundId::Cimbalom, "cimbalom" },
    { SoundId::Marimba, "marimba" },
    { SoundId::Crotales, "crotales" },
    { SoundId::Chimes, "chimes" },
    { SoundId::Carillon, "carillon" },
    { SoundId::Gong, "gong" },
    { SoundId::Metallophone, "metallophone" },
    { SoundId::Flexatone, "flexatone" },
    { SoundId::MusicalSaw, "musical_saw" },
    { SoundId::MusicalGlasses, "musical_glasses" },
    { SoundId::KlaxonHorns, "klaxon_horns" },
    { SoundId::Kalimba, "kalimba" },
    { SoundId::Bongos, "bongos" },
    { SoundId::Xiaogu, "xiaogu" },
    { SoundId::Bangu, "bangu" },
    { SoundId::Dagu, "dagu" },
    { SoundId::Daluo, "daluo" },
    { SoundId::Xiaoluo, "xiaoluo" },
    { SoundId::Ban, "ban" },
    { SoundId::Dabo, "dabo" },
    { SoundId::Naobo, "naobo" },
    { SoundId::Bangzi, "bangzi" },
    { SoundId::Janggu, "janggu" },
    { SoundId::Buk, "buk" },
    { SoundId::SamulBuk, "samul_buk" },
    { SoundId::SamulJanggu, "samul_janggu" },
    { SoundId::SanjoJanggu, "sanjo_janggu" },
    { SoundId::SoriBuk, "sori_buk" },
    { SoundId::Sogo, "sogo" },
    { SoundId::Kkwaenggwari, "kkwaenggwari" },
    { SoundId::Jing, "jing" },
    { SoundId::TomToms, "tom_toms" },
    { SoundId::KoTsuzumi, "ko_tsuzumi" },
    { SoundId::OTsuzumi, "o_tsuzumi" },
    { SoundId::Kakko, "kakko" },
    { SoundId::ShimeDaiko, "shime_daiko" },
    { SoundId::MiyaDaiko, "miya_daiko" },
    { SoundId::TsuriDaiko, "tsuri_daiko" },
    { SoundId::OkedoDaiko, "okedo_daiko" },
    { SoundId::Kane, "kane" },
    { SoundId::Shoko, "shoko" },
    { SoundId::Conga, "conga" },
    { SoundId::Djembe, "djembe" },
    { SoundId::Doumbek, "doumbek" },
    { SoundId::Cajon, "cajon" },
    { SoundId::Cuica, "cuica" },
    { SoundId::Drumset, "drumset" },
    { SoundId::Drum, "drum" },
    { SoundId::Tablas, "tablas" },
    { SoundId::Timbales, "timbales" },
    { SoundId::Anvil, "anvil" },
    { SoundId::BellTree, "bell_tree" },
    { SoundId::Bell, "bell" },
    { SoundId::Chain, "chain" },
    { SoundId::Cymbal, "cymbal" },
    { SoundId::HiHat, "hi_hat" },
    { SoundId::Pipe, "pipe" },
    { SoundId::MarkTree, "mark_tree" },
    { SoundId::Castanet, "castanet" },
    { SoundId::TamTam, "tam_tam" },
    { SoundId::ThunderSheet, "thunder_sheet" },
    { SoundId::Triangle, "triangle" },
    { SoundId::Claves, "claves" },
    { SoundId::Guiro, "guiro" },
    { SoundId::Block, "block" },
    { SoundId::Cabasa, "cabasa" },
    { SoundId::Maraca, "maraca" },
    { SoundId::Quijada, "quijada" },
    { SoundId::Ratchet, "ratchet" },
    { SoundId::Shaker, "shaker" },
    { SoundId::Shekere, "shekere" },
    { SoundId::Stones, "stones" },
    { SoundId::Tambourine, "tambourine" },
    { SoundId::Tubo, "tubo" },
    { SoundId::Vibraslap, "vibraslap" },
    { SoundId::Whip, "whip" },
    { SoundId::Cannon, "cannon" },
    { SoundId::BirdCall, "bird_call" },
    { SoundId::Snap, "snap" },
    { SoundId::Clap, "clap" },
    { SoundId::Slap, "slap" },
    { SoundId::Stamp, "stamp" },
    { SoundId::Choir, "choir" },
    { SoundId::Kazoo, "kazoo" },
    { SoundId::Taiko, "taiko" },
    { SoundId::Metronome, "metronome" },
    { SoundId::Last, "last" },
};

// Unlike the other two lists, this one has no Undefined entry. soundCategoryToString therefore
// supplies "undefined" itself, and reading "undefined" back finds no match, which also ends in
// SoundCategory::Undefined.
const std::pair<SoundCategory, const char*> kMpeCategoryList[] = {
    { SoundCategory::Keyboards, "keyboards" },
    { SoundCategory::Strings, "strings" },
    { SoundCategory::Winds, "winds" },
    { SoundCategory::Percussions, "percussions" },
    { SoundCategory::Voices, "voices" },
    { SoundCategory::Last, "last" },
};

// Texts are lowercase with underscores. Entries whose names start with a digit keep the digit in
// the text, as in "4_piece", so the enum name and its text do not always match letter for letter.
const std::pair<SoundSubCategory, const char*> kMpeSubcategoryList[] = {
    { SoundSubCategory::Undefined, "undefined" },
    { SoundSubCategory::Unknown, "unknown" },
    { SoundSubCategory::English, "english" },
    { SoundSubCategory::Armenian, "armenian" },
    { SoundSubCategory::Alpine, "alpine" },
    { SoundSubCategory::Australian, "australian" },
    { SoundSubCategory::Irish, "irish" },
    { SoundSubCategory::French, "french" },
    { SoundSubCategory::Chinese, "chinese" },
    { SoundSubCategory::Vienna, "vienna" },
    { SoundSubCategory::Greek, "greek" },
    { SoundSubCategory::Japanese, "japanese" },
    { SoundSubCategory::Korean, "korean" },
    { SoundSubCategory::Tibetan, "tibetan" },
    { SoundSubCategory::African, "african" },
    { SoundSubCategory::Indian, "indian" },
    { SoundSubCategory::Spanish, "spanish" },
    { SoundSubCategory::Castilian, "castilian" },
    { SoundSubCategory::Swedish, "swedish" },
    { SoundSubCategory::Hungarian, "hungarian" },
    { SoundSubCategory::Romanian, "romanian" },
    { SoundSubCategory::CentralEuropean, "central_european" },
    { SoundSubCategory::Baroque, "baroque" },
    { SoundSubCategory::Classical, "classical" },
    { SoundSubCategory::Modern, "modern" },
    { SoundSubCategory::Orchestral, "orchestral" },
    { SoundSubCategory::Hammond, "hammond" },
    { SoundSubCategory::Wagner, "wagner" },
    { SoundSubCategory::Orff, "orff" },
    { SoundSubCategory::Huang, "huang" },
    { SoundSubCategory::Hohner, "hohner" },
    { SoundSubCategory::Percussive, "percussive" },
    { SoundSubCategory::Piped, "piped" },
    { SoundSubCategory::Rotary, "rotary" },
    { SoundSubCategory::Reed, "reed" },
    { SoundSubCategory::Foot, "foot" },
    { SoundSubCategory::Hand, "hand" },
    { SoundSubCategory::Finger, "finger" },
    { SoundSubCategory::Boy, "boy" },
    { SoundSubCategory::Girl, "girl" },
    { SoundSubCategory::Male, "male" },
    { SoundSubCategory::Female, "female" },
    { SoundSubCategory::Pad, "pad" },
    { SoundSubCategory::Plucked, "plucked" },
    { SoundSubCategory::FourPiece, "4_piece" },
    { SoundSubCategory::FivePiece, "5_piece" },
    { SoundSubCategory::Temple, "temple" },
    { SoundSubCategory::Military, "military" },
    { SoundSubCategory::Ride, "ride" },
    { SoundSubCategory::Sleigh, "sleigh" },
    { SoundSubCategory::Cow, "cow" },
    { SoundSubCategory::Agogo, "agogo" },
    { SoundSubCategory::Marching, "marching" },
    { SoundSubCategory::ShowStyle, "show_style" },
    { SoundSubCategory::Opera, "opera" },
    { SoundSubCategory::China, "china" },
    { SoundSubCategory::Splash, "splash" },
    { SoundSubCategory::Crash, "crash" },
    { SoundSubCategory::Plate, "plate" },
    { SoundSubCategory::Bowl, "bowl" },
    { SoundSubCategory::Frame, "frame" },
    { SoundSubCategory::Slit, "slit" },
    { SoundSubCategory::Log, "log" },
    { SoundSubCategory::Ocean, "ocean" },
    { SoundSubCategory::Field, "field" },
    { SoundSubCategory::Snare, "snare" },
    { SoundSubCategory::Brake, "brake" },
    { SoundSubCategory::Slide, "slide" },
    { SoundSubCategory::Pocket, "pocket" },
    { SoundSubCategory::Garklein, "garklein" },
    { SoundSubCategory::Toy, "toy" },
    { SoundSubCategory::String, "string" },
    { SoundSubCategory::TwelveString, "twelve_string" },
    { SoundSubCategory::Grand, "grand" },
    { SoundSubCategory::HonkyTonk, "honky_tonk" },
    { SoundSubCategory::Upright, "upright" },
    { SoundSubCategory::Prima, "prima" },
    { SoundSubCategory::Secunda, "secunda" },
    { SoundSubCategory::Electric, "electric" },
    { SoundSubCategory::Electronic, "electronic" },
    { SoundSubCategory::Acoustic, "acoustic" },
    { SoundSubCategory::Fretless, "fretless" },
    { SoundSubCategory::Pedal, "pedal" },
    { SoundSubCategory::Steel, "steel" },
    { SoundSubCategory::Metal, "metal" },
    { SoundSubCategory::Iron, "iron" },
    { SoundSubCategory::Brass, "brass" },
    { SoundSubCategory::Tin, "tin" },
    { SoundSubCategory::Nylon, "nylon" },
    { SoundSubCategory::Wooden, "wooden" },
    { SoundSubCategory::Sandpaper, "sandpaper" },
    { SoundSubCategory::Glass, "glass" },
    { SoundSubCategory::Shell, "shell" },
    { SoundSubCategory::Wind, "wind" },
    { SoundSubCategory::Soft, "soft" },
    { SoundSubCategory::Treble, "treble" },
    { SoundSubCategory::Diatonic, "diatonic" },
    { SoundSubCategory::Chromatic, "chromatic" },
    { SoundSubCategory::Octave, "octave" },
    { SoundSubCategory::Piccolo, "piccolo" },
    { SoundSubCategory::Alto, "alto" },
    { SoundSubCategory::Tenor, "tenor" },
    { SoundSubCategory::Baritone, "baritone" },
    { SoundSubCategory::Soprano, "soprano" },
    { SoundSubCategory::MezzoSoprano, "mezzo_soprano" },
    { SoundSubCategory::Sopranino, "sopranino" },
    { SoundSubCategory::Sopranissimo, "sopranissimo" },
    { SoundSubCategory::CounterTenor, "counter_tenor" },
    { SoundSubCategory::Contra, "contra" },
    { SoundSubCategory::ContraAlto, "contra_alto" },
    { SoundSubCategory::SubContraAlto, "sub_contra_alto" },
    { SoundSubCategory::ContraBass, "contra_bass" },
    { SoundSubCategory::SubContraBass, "sub_contra_bass" },
    { SoundSubCategory::DoubleContraBass, "double_contra_bass" },
    { SoundSubCategory::Bass, "bass" },
    { SoundSubCategory::Bowed, "bowed" },
    { SoundSubCategory::GreatBass, "great_bass" },
    { SoundSubCategory::HyperBass, "hyper_bass" },
    { SoundSubCategory::Melody, "melody" },
    { SoundSubCategory::FxGoblins, "fx_goblins" },
    { SoundSubCategory::FxAtmosphere, "fx_atmosphere" },
    { SoundSubCategory::FxBrightness, "fx_brightness" },
    { SoundSubCategory::FxCrystal, "fx_crystal" },
    { SoundSubCategory::FxEchoes, "fx_echoes" },
    { SoundSubCategory::FxRain, "fx_rain" },
    { SoundSubCategory::FxScifi, "fx_scifi" },
    { SoundSubCategory::FxSoundtrack, "fx_soundtrack" },
    { SoundSubCategory::Sweep, "sweep" },
    { SoundSubCategory::Warm, "warm" },
    { SoundSubCategory::NewAge, "new_age" },
    { SoundSubCategory::Polysynth, "polysynth" },
    { SoundSubCategory::Halo, "halo" },
    { SoundSubCategory::Metallic, "metallic" },
    { SoundSubCategory::Choir, "choir" },
    { SoundSubCategory::SineWave, "sine_wave" },
    { SoundSubCategory::SquareWave, "square_wave" },
    { SoundSubCategory::SawtoothWave, "sawtooth_wave" },
    { SoundSubCategory::Primary, "primary" },
    { SoundSubCategory::Secondary, "secondary" },
    { SoundSubCategory::Section, "section" },
    { SoundSubCategory::InC, "in_c" },
    { SoundSubCategory::InD, "in_d" },
    { SoundSubCategory::InDFlat, "in_d_flat" },
    { SoundSubCategory::InE, "in_e" },
    { SoundSubCategory::InEFlat, "in_e_flat" },
    { SoundSubCategory::InF, "in_f" },
    { SoundSubCategory::InG, "in_g" },
    { SoundSubCategory::InGFlat, "in_g_flat" },
    { SoundSubCategory::InA, "in_a" },
    { SoundSubCategory::InAFlat, "in_a_flat" },
    { SoundSubCategory::InB, "in_b" },
    { SoundSubCategory::InBFlat, "in_b_flat" },
    { SoundSubCategory::Last, "last" },
};

// Builds a hash map from a pair table. N comes from the array type, so the map is reserved to the
// exact count and never rehashes while it is filled.
template<typename E, size_t N>
std::unordered_map<E, String> mpeMakeTable(const std::pair<E, const char*> (&list)[N])
{
    std::unordered_map<E, String> table;
    table.reserve(N);
    // emplace does not overwrite, so if a key appeared twice the first text would win. Each
    // literal is turned into a String once here, so lookups never convert again.
    for (const auto& [value, str] : list) {
        table.emplace(value, String::fromAscii(str));
    }
    return table;
}

// Built once; never changed afterwards, so lookups from any thread are safe.
const std::unordered_map<SoundId, String>& mpeIdStrings()
{
    // Initialised on the first call only. Later calls return the same map, so references handed
    // out by mpeLookup stay valid for the rest of the program.
    static const std::unordered_map<SoundId, String> table = mpeMakeTable(kMpeIdList);
    return table;
}

// Holds the six category entries, "last" included. It is the only table without an Undefined key.
const std::unordered_map<SoundCategory, String>& mpeCategoryStrings()
{
    static const std::unordered_map<SoundCategory, String> table = mpeMakeTable(kMpeCategoryList);
    return table;
}

// Built from kMpeSubcategoryList in the same way, and used for both directions of subcategory
// conversion.
const std::unordered_map<SoundSubCategory, String>& mpeSubCategoryStrings()
{
    static const std::unordered_map<SoundSubCategory, String> table = mpeMakeTable(kMpeSubcategoryList);
    return table;
}

// Returns a reference, never a copy, so callers can hold on to it. A value the table lacks yields
// one function-static empty String instead of a dangling reference.
template<typename E>
const String& mpeLookup(const std::unordered_map<E, String>& table, E value)
{
    // A single static object is shared by every lookup that misses, for every enum type that uses
    // this template with the same E.
    static const String none;
    auto it = table.find(value);
    return it != table.end() ? it->second : none;
}

// The strings are unique, so the first match is the only one.
template<typename E>
bool mpeFind(const std::unordered_map<E, String>& table, const String& str, E& out)
{
    // Iteration order of an unordered_map is unspecified; this only gives a stable result because
    // no text occurs twice. Each call costs time linear in the table size, which is about two
    // hundred entries for ids.
    for (const auto& [value, s] : table) {
        if (s == str) {
            // out is written only on a match, so callers preset it and still test the return
            // value.
            out = value;
            return true;
        }
    }
    return false;
}
}

// Gives the shared empty String for an id not in kMpeIdList. Only that case gives it, because
// every listed entry has non-empty text.
const String& orva::mpe::soundIdToString(SoundId id)
{
    return mpeLookup(mpeIdStrings(), id);
}

// The name of the static fallback says subcategory, but it is the category fallback. It covers
// Undefined and any other value missing from kMpeCategoryList.
const String& orva::mpe::soundCategoryToString(SoundCategory category)
{
    static const String UNDEFINED_SUBCATEGORY_STR = String::fromAscii("undefined");
    const auto& table = mpeCategoryStrings();
    auto it = table.find(category);
    // The fallback is a static, so the returned reference outlives the call just like a table
    // entry.
    return it != table.end() ? it->second : UNDEFINED_SUBCATEGORY_STR;
}

// Taken by const reference while the other two converters take their enum by value; the lookup
// itself is the same and the result is the shared empty String when the value is absent.
const String& orva::mpe::soundSubCategoryToString(const SoundSubCategory& subCategory)
{
    return mpeLookup(mpeSubCategoryStrings(), subCategory);
}

// There are three outcomes. Empty text gives Undefined, listed text gives its id ("undefined" maps
// back to Undefined through the table), and any other text gives Unknown.
SoundId orva::mpe::soundIdFromString(const String& str)
{
    // This test keeps "no id given" apart from an unrecognised id. Without it, empty text would
    // become Unknown.
    if (str.empty()) {
        return SoundId::Undefined;
    }
    SoundId id = SoundId::Unknown;
    // id is preset, but the ternary chooses Unknown explicitly on a miss anyway.
    return mpeFind(mpeIdStrings(), str, id) ? id : SoundId::Unknown;
}

// This has no separate empty-text case: empty or unmatched text simply finds nothing in the table
// and gives Undefined. "last" is listed, so it reads back as SoundCategory::Last.
SoundCategory orva::mpe::soundCategoryFromString(const String& str)
{
    SoundCategory category = SoundCategory::Undefined;
    return mpeFind(mpeCategoryStrings(), str, category) ? category : SoundCategory::Undefined;
}

// Mirrors soundIdFromString. Empty text gives Undefined and unmatched text gives Unknown, e.g.
// "bogus" → SoundSubCategory::Unknown.
SoundSubCategory orva::mpe::soundSubCategoryFromString(const String& str)
{
    if (str.empty()) {
        return SoundSubCategory::Undefined;
    }
    SoundSubCategory sub = SoundSubCategory::Unknown;
    return mpeFind(mpeSubCategoryStrings(), str, sub) ? sub : SoundSubCategory::Unknown;
}

// The id and each subcategory are stored as their texts, not as enums. Every subcategory is looked
// up in turn, so an unlisted one is appended as an empty string rather than dropped, and
// duplicates are kept in order.
PlaybackSetupData::PlaybackSetupData(SoundId id, SoundCategory category, SoundSubCategories&& subCategories,
                                     bool supportsSingleNoteDynamics)
    : id(soundIdToString(id)), category(category), supportsSingleNoteDynamics(supportsSingleNoteDynamics)
{
    // subCategories arrives as an rvalue reference but is only read. this-> is needed because the
    // parameter shadows the member of the same name.
    for (const SoundSubCategory& sub : subCategories) {
        this->subCategories.push_back(soundSubCategoryToString(sub));
    }
}

// Valid means all three hold: the category is set, the id is non-empty, and the id is not
// "undefined". An id stored from SoundId::Undefined therefore never passes. PlaybackData::isValid
// forwards to this.
bool PlaybackSetupData::isValid() const
{
    // Comparing against soundIdToString(SoundId::Undefined) ties the check to the table text
    // rather than to a second literal.
    return category != SoundCategory::Undefined && !id.empty() && id != soundIdToString(SoundId::Undefined);
}

// Example: category Strings, id "violin", subcategories "section" and "primary" give
// "strings.violin.section:primary". With no subcategories the result is just "strings.violin".
String PlaybackSetupData::toString() const
{
    // Pieces are joined, not filled into a "%1" template: an id read from a file may itself
    // hold "%1".
    String result = soundCategoryToString(category);
    // '.' separates the three parts and ':' separates subcategories; fromString splits on the same
    // two characters. An id or subcategory that itself holds '.' or ':' does not read back the
    // same.
    result += u'.';
    result += id;
    // The trailing '.' is written only when there is something after it, so fromString sees two
    // pieces and leaves subCategories empty.
    if (!subCategories.empty()) {
        result += u'.';
        // join puts ':' between items only, so "a:b" has no leading or trailing colon.
        result += subCategories.join(String(u":"));
    }
    return result;
}

// Parses the toString form without validating it. Callers learn whether the result is usable from
// isValid. A default-constructed value is returned for empty text or text without any '.'.
PlaybackSetupData PlaybackSetupData::fromString(const String& str)
{
    PlaybackSetupData result;
    // Empty text returns before splitting, so the result is a plain default-constructed value.
    if (str.empty()) {
        return result;
    }

    // pieces.at(0) is the category, at(1) the id, and at(2), when present, the colon-joined
    // subcategories.
    const StringList pieces = str.split(u'.');
    // A single piece, such as "strings", carries no id, so nothing is filled in at all, not even
    // the category.
    if (pieces.size() < 2) {
        return result;
    }

    // Subcategories are read only when there are exactly three pieces. With four or more, the
    // third and later pieces are not stored, while id and category still come from pieces 0 and 1.
    if (pieces.size() == 3) {
        result.subCategories = pieces.at(2).split(u':');
    }
    // The id is kept as raw text and never checked against kMpeIdList. "strings.foo" keeps the id
    // "foo", and isValid still passes because "foo" is non-empty and not "undefined".
    result.id = pieces.at(1);
    // An unknown category text becomes Undefined, so "x.violin" parses but fails isValid. Example:
    // "winds.flute" gives Winds and "flute" with no subcategories.
    result.category = soundCategoryFromString(pieces.at(0));
    return result;
}
