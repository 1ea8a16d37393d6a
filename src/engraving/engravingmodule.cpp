/*
 * Sets up the engraving library inside the modular application. It creates and registers the
 * configuration, the music-fonts provider, the renderers and the diagnostics services. At start-up
 * it registers the bundled font files, loads the glyph table and the fonts, initialises style,
 * staff types, drum set and instrument templates, and builds the shared palette score last. The
 * configuration and fonts provider are kept as members for onInit and initPaletteScore; if
 * registerExports has not run they are null and onInit falls back to built-in values. The palette
 * score lives in a global pointer that onInit creates and onDestroy deletes.
 */
#include "engravingmodule.h"

#include "accessibility/accessibleitem.h"

#include "global/api/iapiregister.h"
#include "global/io/file.h"
#include "global/log.h"
#include "global/modularity/modulesioc.h"
#include "global/types/uri.h"
#include "global/ui/iinteractiveuriregister.h"

#include "draw/ifontsdatabase.h"

#include "devtools/drawdata/diagnosticdrawprovider.h"
#include "dom/drumset.h"
#include "dom/figuredbass.h"
#include "dom/instrtemplate.h"
#include "dom/masterscore.h"
#include "dom/quenor.h"
#include "dom/stafftype.h"
#include "infrastructure/localfileinfoprovider.h"
#include "infrastructure/smufl.h"
#include "internal/engravingconfiguration.h"
#include "internal/engravingelementsprovider.h"
#include "internal/engravingfontsprovider.h"
#include "internal/fontsresources.h"
#include "rendering/editmode/editmoderenderer.h"
#include "rendering/score/scorerenderer.h"
#include "rendering/single/singlerenderer.h"
#include "rw/compat/scoreaccess.h"
#include "style/defaultstyle.h"
#include "style/style.h"

using namespace orva;

namespace tes::engraving {
// Owned by the module: replaced on each initPaletteScore, deleted and nulled by onDestroy.
MasterScore* gpaletteScore = nullptr;

namespace {
using EngravingFontKey = draw::FontDataKey;

// One font file for the fonts database, keyed by family plus the bold and italic flags.
struct EngravingModuleFontFile {
    const char16_t* family;
    bool bold;
    bool italic;
    const char* file;
};

// Text fonts of the score, into the fonts database only
constexpr EngravingModuleFontFile kEngravingTextFonts[] = {
    { u"Brisca", false, false, ":/fonts/brisca/Brisca-Roman.otf" },
    { u"Brisca", false, true, ":/fonts/brisca/Brisca-Italic.otf" },
    { u"Brisca", true, false, ":/fonts/brisca/Brisca-Bold.otf" },
    { u"Brisca", true, true, ":/fonts/brisca/Brisca-BdIta.otf" },
};

// name is the key the engraving fonts provider knows the symbol font by, family its key in the
// fonts database; the two can differ, as in two entries below.
struct EngravingModuleMusicFont {
    const char* name;
    const char* family;
    const char* file;
    const char16_t* textFamily;
    const char* textFile;
};

// Music fonts: the symbol font into both the fonts database and the engraving fonts
// provider, its text companion into the database only
constexpr EngravingModuleMusicFont kEngravingMusicFonts[] = {
    { "Bravura", "Bravura", ":/fonts/bravura/Bravura.otf", u"Bravura Text", ":/fonts/bravura/BravuraText.otf" },
    { "Corvel", "Corvel", ":/fonts/corvel/Corvel.otf", u"Corvel Text", ":/fonts/corvel/CorvelText.otf" },
    { "Dadadezavo", "Quenor", ":/fonts/quenor/Quenor.otf", u"Quenor Text", ":/fonts/quenor/QuenorText.otf" },
    { "Gonville", "Gootville", ":/fonts/gootville/Gootville.otf", u"Gootville Text", ":/fonts/gootville/GootvilleText.otf" },
    { "OrvaJazz", "OrvaJazz", ":/fonts/orvajazz/OrvaJazz.otf", u"OrvaJazz Text", ":/fonts/orvajazz/OrvaJazzText.otf" },
    { "Petaluma", "Petaluma", ":/fonts/petaluma/Petaluma.otf", u"Petaluma Text", ":/fonts/petaluma/PetalumaText.otf" },
    { "Finale Maestro", "Finale Maestro", ":/fonts/finalemaestro/FinaleMaestro.otf", u"Finale Maestro Text",
      ":/fonts/finalemaestro/FinaleMaestroText.otf" },
    { "Finale Broadway", "Finale Broadway", ":/fonts/finalebroadway/FinaleBroadway.otf", u"Finale Broadway Text",
      ":/fonts/finalebroadway/FinaleBroadwayText.otf" },
};

// Further text and tablature fonts, added to the database after the music fonts.
constexpr EngravingModuleFontFile kEngravingMoreTextFonts[] = {
    { u"FreeSerif", false, false, ":/fonts/FreeSerif.ttf" },
    { u"FreeSerif", true, false, ":/fonts/FreeSerifBold.ttf" },
    { u"FreeSerif", false, true, ":/fonts/FreeSerifItalic.ttf" },
    { u"FreeSerif", true, true, ":/fonts/FreeSerifBoldItalic.ttf" },
    { u"FreeSans", false, false, ":/fonts/FreeSans.ttf" },
    { u"QuenorTabulature", false, false, ":/fonts/quenorTab.ttf" },
    { u"QuenorBC", false, false, ":/fonts/quenor-BC.ttf" },
    { u"Campania", false, false, ":/fonts/campania/Campania.otf" },
};

// type holds a draw::Font::Type value as a plain int and is cast back in initFonts.
struct EngravingModuleDefaultFont {
    int type;
    const char16_t* family;
};

// By font type: text (1) and fret-diagram numbers and bar-line texts (3) in Brisca,
// tablature and figured bass (6), symbols inside text (4), music (5); icons (2) get none
constexpr EngravingModuleDefaultFont kEngravingDefaultFonts[] = {
    { 1, u"Brisca" },
    { 3, u"Brisca" },
    { 6, u"FreeSerif" },
    { 4, u"Bravura Text" },
    { 5, u"Bravura" },
};

// Pairs of (family, substitute) handed to the fonts database as substitutions, in this order.
constexpr std::pair<const char16_t*, const char16_t*> kEngravingFontSubstitutions[] = {
    { u"Corvel Text", u"Bravura Text" },
    { u"Bravura Text", u"Corvel Text" },
    { u"Quenor Text", u"Corvel Text" },
    { u"Gootville Text", u"Corvel Text" },
    { u"OrvaJazz Text", u"Corvel Text" },
    { u"Petaluma Text", u"OrvaJazz Text" },
    { u"Finale Maestro Text", u"Corvel Text" },
    { u"Finale Broadway Text", u"OrvaJazz Text" },
    { u"ScoreFont", u"Corvel Text" },
};

// An interactive URI and the name of the QML type opened for it.
struct EngravingModuleDialog {
    const char* uri;
    const char* type;
};

constexpr EngravingModuleDialog kEngravingDiagnosticsDialogs[] = {
    { "tessiva://diagnostics/engraving/elements", "EngravingElementsDialog" },
    { "tessiva://diagnostics/engraving/undostack", "EngravingUndoStackDialog" },
    { "tessiva://diagnostics/engraving/style", "EngravingStyleDialog" },
};

// Turns the resource path into a file path through FontsResources, then adds it under the given
// key; a missing file is logged and skipped, so one absent font never stops the rest of a table.
void engravingModuleAddFont(draw::IFontsDatabase& db, const EngravingFontKey& key, const char* file)
{
    const io::path_t path = FontsResources::resolve(io::path_t(file));
    if (!io::File::exists(path)) {
        // A missing font is replaced by the type's default when it is asked for
        LOGE() << "font file not found: " << path;
        return;
    }
    db.addFont(key, path);
}
}

EngravingModule::EngravingModule() = default;

// Drops only the module's own references, fonts provider first; both were also handed to the
// container as shared pointers, so the objects live on while the container holds them.
EngravingModule::~EngravingModule()
{
    m_engravingFontsProvider.reset();
    m_configuration.reset();
}

std::string EngravingModule::moduleName() const
{
    return "engraving";
}

void EngravingModule::registerResources()
{
    // The engraving data (styles, chord lists, instruments, score orders, the tablature and
    // figured-bass font descriptions) is compiled into the library; the font files and the
    // SMuFL metadata are read from the font data folder that ":/fonts/" paths resolve to.
    if (FontsResources::dataDir().empty()) {
        // Only logs; nothing is registered and start-up continues.
        LOGE() << "no font data folder: music fonts and the SMuFL table will be missing";
    }
}

void EngravingModule::registerExports()
{
    ivra::modularity::ModulesIoC* container = ioc();
    const std::string module = moduleName();

    // Both are built here and kept as members, because onInit and initPaletteScore call them
    // directly through these members.
    m_configuration = std::make_shared<EngravingConfiguration>(iocContext());
    m_engravingFontsProvider = std::make_shared<EngravingFontsProvider>(iocContext());

    container->registerService(module, IEngravingConfiguration::modularity_interfaceInfo(), m_configuration);
    container->registerService(module, IEngravingFontsProvider::modularity_interfaceInfo(), m_engravingFontsProvider);

    // The renderers hold no state: one of each serves every score
    container->registerExport<rendering::IScoreRenderer>(module, new rendering::score::ScoreRenderer());
    container->registerExport<rendering::ISingleRenderer>(module, new rendering::single::SingleRenderer());
    container->registerExport<rendering::IEditModeRenderer>(module, new rendering::editmode::EditModeRenderer());
    container->registerExport<IEngravingElementsProvider>(module, new EngravingElementsProvider());
    // Unlike the other exports here, this one is given the module's IoC context.
    container->registerExport<rendering::IDiagnosticDrawProvider>(module, new DiagnosticDrawProvider(iocContext()));
}

void EngravingModule::resolveImports()
{
    const std::shared_ptr<ui::IInteractiveUriRegister> ir
        = ioc()->resolve<ui::IInteractiveUriRegister>(moduleName(), "EngravingModule::resolveImports");
    // Without an interactive URI register the diagnostics dialogs are simply not registered.
    if (!ir) {
        return;
    }
    for (const EngravingModuleDialog& d : kEngravingDiagnosticsDialogs) {
        // Each diagnostics URI is mapped to its QML type in the engraving QML module.
        ir->registerQmlUri(Uri(std::string(d.uri)), QStringLiteral("Tessiva.Engraving"), QString::fromLatin1(d.type));
    }
}

void EngravingModule::registerUiTypes()
{
    Quenor::registerUiTypes();
}

namespace {
// File-static, so it is shared by every module instance; null until setApiRegistration runs.
EngravingModule::ApiRegistration s_apiRegistration = nullptr;
}

void EngravingModule::setApiRegistration(ApiRegistration registration)
{
    s_apiRegistration = registration;
}

void EngravingModule::registerApi()
{
    // Without an installed registration this does nothing, so setApiRegistration must run before
    // registerApi for the API to appear.
    if (s_apiRegistration) {
        s_apiRegistration(moduleName());
    }
}

void EngravingModule::initFonts()
{
    const std::shared_ptr<draw::IFontsDatabase> fdb = ioc()->resolve<draw::IFontsDatabase>(moduleName(), "EngravingModule::onInit");
    // Returning here also skips the fonts provider's internal fonts and its fallback, since those
    // are added only in the steps below.
    if (!fdb) {
        // Scores still load; text and symbols are drawn with whatever the platform finds
        LOGE() << "no fonts database: the score fonts are not registered";
        return;
    }

    for (const EngravingModuleFontFile& f : kEngravingTextFonts) {
        engravingModuleAddFont(*fdb, EngravingFontKey(String(f.family), f.bold, f.italic), f.file);
    }

    // Each music font goes in three steps: the symbol file into the database under its family, the
    // same file into the provider under its name, then the text companion into the database under
    // its own family.
    for (const EngravingModuleMusicFont& f : kEngravingMusicFonts) {
        engravingModuleAddFont(*fdb, EngravingFontKey(String::fromAscii(f.family)), f.file);
        if (m_engravingFontsProvider) {
            // The provider gets the unresolved resource path, and is told about the font even when
            // engravingModuleAddFont skipped a missing file.
            m_engravingFontsProvider->addInternalFont(f.name, f.family, io::path_t(f.file));
        }
        engravingModuleAddFont(*fdb, EngravingFontKey(String(f.textFamily)), f.textFile);
    }

    for (const EngravingModuleFontFile& f : kEngravingMoreTextFonts) {
        engravingModuleAddFont(*fdb, EngravingFontKey(String(f.family), f.bold, f.italic), f.file);
    }

    // Defaults are set after every table has been added, so each default names a family already
    // offered to the database.
    for (const EngravingModuleDefaultFont& d : kEngravingDefaultFonts) {
        fdb->setDefaultFont(static_cast<draw::Font::Type>(d.type), EngravingFontKey(String(d.family)));
    }

    if (m_engravingFontsProvider) {
        // The fallback is given by the provider's key, which for this font equals its family.
        m_engravingFontsProvider->setFallbackFont("Bravura");
    }

    // Substitutions go in last, once every family they name has been offered.
    for (const auto& [family, substitute] : kEngravingFontSubstitutions) {
        fdb->insertSubstitution(String(family), String(substitute));
    }
}

void EngravingModule::onInit(const IApplication::RunMode&)
{
    // Fonts must be registered first: loadAllFonts below can only load the fonts initFonts told
    // the provider about.
    initFonts();

    // The code table first: the music fonts look their symbols up in it as they load
    Smufl::loadGlyphNamesJson();
    if (m_engravingFontsProvider) {
        m_engravingFontsProvider->loadAllFonts();
    }

    // The configuration's settings before anything reads them
    if (m_configuration) {
        // init runs before DefaultStyle reads the style paths and page size from the
        // configuration, and before the staff types take its default colour.
        m_configuration->init();
        DefaultStyle::instance()->init(m_configuration->defaultStyleFilePath(), m_configuration->partStyleFilePath(),
                                       m_configuration->defaultPageSize());
        StaffType::initStaffTypes(m_configuration->defaultColor());
    } else {
        LOGE() << "start-up without registerExports: built-in style and colours";
        // Only fetches the default style instance; no style file or page size is applied on this
        // path.
        DefaultStyle::instance();
        StaffType::initStaffTypes(Color::BLACK);
    }

    // Process-wide static switches, set again on each start.
    Quenor::warnPitchRange = true;
    Quenor::warnGuitarBends = true;
    Quenor::pedalEventsMinTicks = 1;

    defaultDrumset();
    FiguredBass::readConfigFile(String());

    Quenor::nudgeStep = 0.1;
    Quenor::nudgeStep10 = 1.0;
    Quenor::nudgeStep50 = 0.01;

    // Templates are cleared first so a repeated start keeps no earlier entries; the instrument
    // list is loaded before the score orders.
    clearInstrumentTemplates();
    loadInstrumentTemplates(String::fromAscii(kInstrumentsFile));
    loadInstrumentTemplates(String::fromAscii(kOrdersFile));

    // Last, because the palette score takes the base style set up above and a music font from the
    // provider loaded above.
    initPaletteScore();
}

void EngravingModule::initPaletteScore()
{
    // A second start replaces the palette score of the first
    delete gpaletteScore;
    // Palette items are never read out by a screen reader: the palette score gets no accessible items
    AccessibleItem::enabled = false;
    gpaletteScore = compat::ScoreAccess::createMasterScore(iocContext());
    gpaletteScore->setFileInfoProvider(std::make_shared<LocalFileInfoProvider>(io::path_t()));
    // Switched back on right away, so scores made later do get accessible items.
    AccessibleItem::enabled = true;

    // Diagnostics list the scores the user works on, not the palette's
    if (IEngravingElementsProvider* provider = gpaletteScore->elementsProvider()) {
        provider->unreg(gpaletteScore);
    }

    gpaletteScore->setStyle(DefaultStyle::baseStyle());
    // The base style is copied in first; only the musical text font is then overridden for the
    // palette.
    gpaletteScore->style().set(Sid::musicalTextFont, String(u"Corvel Text"));

    // Without a fonts provider the palette gets no engraving font and no note head width.
    if (!m_engravingFontsProvider) {
        return;
    }
    IEngravingFontPtr font = m_engravingFontsProvider->fontByName("Corvel");
    gpaletteScore->setEngravingFont(font);
    if (font) {
        const double spatium = gpaletteScore->style().spatium();
        // The width is stored in default-spatium units: a black note head measuring 30 at the
        // score's spatium, with a default spatium of 25, stores 1.2.
        gpaletteScore->setNoteHeadWidth(font->width(SymId::noteheadBlack, spatium) / MStyle::defaultSpatium());
    }
}

void EngravingModule::onDestroy()
{
    delete gpaletteScore;
    // Nulled so a second onDestroy, or a later initPaletteScore, deletes nothing twice.
    gpaletteScore = nullptr;
}
}
