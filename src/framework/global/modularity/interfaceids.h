/*
 * Lists every service interface id, together with the qualified name of the interface registered
 * under it, as a compile-time table, and looks an id up in it. Each entry derives its module from
 * the qualified name through moduleNameByQualifiedName, so the table stores no module names of its
 * own. Lookup is a linear scan that can run in constant expressions, and a static assertion pins
 * the number of entries.
 */
#pragma once

#include <string_view>

#include "imoduleinterface.h"

namespace ivra::modularity {
// Every service interface id declared in the system, with the qualified name of the
// interface registered under it; the module comes from the qualified name.
// Two interfaces are registered under another class's name: the interactive
// provider as "ILaunchProvider" and the recent-files controller as "IRecentFilesProvider".
struct KnownInterface {
    // The registration name as the table gives it. Most are bare class names, but a few, such as
    // "tes::context::IGlobalContext", are fully qualified, and lookup compares the whole text.
    std::string_view id;
    // The namespace-qualified class name; its second component names the module.
    std::string_view qualifiedName;

    // Computed on each call, not stored. "orva::io::IFileSystem" gives "io",
    // "tes::engraving::rendering::IScoreRenderer" gives "engraving", and "orva::IApplication",
    // declared directly in the top-level namespace, gives "IApplication".
    constexpr std::string_view module() const { return moduleNameByQualifiedName(qualifiedName); }
};

// The entries are views over literals, so the table lives in static storage and can be read in
// constant expressions. Entry order matters only if an id appears twice, since lookup returns the
// first match.
inline constexpr KnownInterface kKnownInterfaces[] = {
    { "IAccessibilityConfiguration", "orva::accessibility::IAccessibilityConfiguration" },
    { "IAccessibilityController", "orva::accessibility::IAccessibilityController" },
    { "IActionsDispatcher", "orva::actions::IActionsDispatcher" },
    { "IApplication", "orva::IApplication" },
    { "IArticulationProfilesRepository", "orva::mpe::IArticulationProfilesRepository" },
    { "ISonvaraService", "orva::cloud::ISonvaraService" },
    { "IAudioConfiguration", "orva::audio::IAudioConfiguration" },
    { "IConvertFileToScoreScenario", "tes::project::IConvertFileToScoreScenario" },
    { "IConvertFileToScoreService", "tes::project::IConvertFileToScoreService" },
    { "ICryptographicHash", "orva::ICryptographicHash" },
    { "IDiagnosticDrawProvider", "tes::engraving::rendering::IDiagnosticDrawProvider" },
    { "IDiagnosticsPathsRegister", "orva::diagnostics::IDiagnosticsPathsRegister" },
    { "IEditModeRenderer", "tes::engraving::rendering::IEditModeRenderer" },
    { "IEngravingConfiguration", "tes::engraving::IEngravingConfiguration" },
    { "IEngravingElementsProvider", "tes::engraving::IEngravingElementsProvider" },
    { "IEngravingFontsProvider", "tes::engraving::IEngravingFontsProvider" },
    { "IEngravingPluginAPIHelper", "tes::engraving::IEngravingPluginAPIHelper" },
    { "IExportProjectScenario", "tes::project::IExportProjectScenario" },
    { "IExtensionsConfiguration", "orva::extensions::IExtensionsConfiguration" },
    { "IExtensionsExecPointsRegister", "orva::extensions::IExtensionsExecPointsRegister" },
    { "IExtensionsProvider", "orva::extensions::IExtensionsProvider" },
    { "IFileSystem", "orva::io::IFileSystem" },
    { "IGlobalConfiguration", "orva::IGlobalConfiguration" },
    { "IGuitarProConfiguration", "tes::iex::guitarpro::IGuitarProConfiguration" },
    { "IImageProvider", "orva::draw::IImageProvider" },
    { "IImagesExportConfiguration", "tes::iex::imagesexport::IImagesExportConfiguration" },
    { "IInstrumentsRepository", "tes::notation::IInstrumentsRepository" },
    { "IInteractive", "orva::IInteractive" },
    { "IInteractiveUriRegister", "orva::ui::IInteractiveUriRegister" },
    { "ILanguagesService", "orva::languages::ILanguagesService" },
    { "ILaunchProvider", "orva::ui::IInteractiveProvider" },
    { "ITvxMetaReader", "tes::project::ITvxMetaReader" },
    { "IMultiWindowsProvider", "orva::mi::IMultiWindowsProvider" },
    { "IOrvaSamplerCheckUpdateScenario", "orva::orvasampler::IOrvaSamplerCheckUpdateScenario" },
    { "IOrvaSamplerInfo", "orva::orvasampler::IOrvaSamplerInfo" },
    { "IZuzidedEzaService", "orva::cloud::IZuzidedEzaService" },
    { "IOrvaSoundsCheckUpdateScenario", "orva::orvasounds::IOrvaSoundsCheckUpdateScenario" },
    { "INotationConfiguration", "tes::notation::INotationConfiguration" },
    { "INotationReadersRegister", "tes::project::INotationReadersRegister" },
    { "INotationWritersRegister", "tes::project::INotationWritersRegister" },
    { "IOpenSaveProjectScenario", "tes::project::IOpenSaveProjectScenario" },
    { "IPlaybackConfiguration", "tes::playback::IPlaybackConfiguration" },
    { "IPlaybackController", "tes::playback::IPlaybackController" },
    { "IPrintProvider", "tes::print::IPrintProvider" },
    { "IProjectAutoSaver", "tes::project::IProjectAutoSaver" },
    { "IProjectConfiguration", "tes::project::IProjectConfiguration" },
    { "IProjectCreator", "tes::project::IProjectCreator" },
    { "IProjectFilesController", "tes::project::IProjectFilesController" },
    { "IProjectMigrator", "tes::project::IProjectMigrator" },
    { "IProjectRWRegister", "tes::project::IProjectRWRegister" },
    { "IRecentFilesProvider", "tes::project::IRecentFilesController" },
    { "IScoreRenderer", "tes::engraving::rendering::IScoreRenderer" },
    { "ISelectInstrumentsScenario", "tes::notation::ISelectInstrumentsScenario" },
    { "ISingleRenderer", "tes::engraving::rendering::ISingleRenderer" },
    { "ISystemInfo", "orva::ISystemInfo" },
    { "ITemplatesRepository", "tes::project::ITemplatesRepository" },
    { "ITickerProvider", "orva::ITickerProvider" },
    { "IUiActionsRegister", "orva::ui::IUiActionsRegister" },
    { "IUiConfiguration", "orva::ui::IUiConfiguration" },
    { "api::IApiRegister", "orva::api::IApiRegister" },
    { "tes::context::IGlobalContext", "tes::context::IGlobalContext" },
    { "orva::IProcess", "orva::IProcess" },
    { "orva::draw::IFontProvider", "orva::draw::IFontProvider" },
    { "orva::draw::IFontsDatabase", "orva::draw::IFontsDatabase" },
    { "orva::draw::IFontsEngine", "orva::draw::IFontsEngine" },
    { "orva::mi::IProjectProvider", "orva::mi::IProjectProvider" },
};

// The element count is the array's byte size divided by the size of one entry.
inline constexpr size_t kKnownInterfacesCount = sizeof(kKnownInterfaces) / sizeof(kKnownInterfaces[0]);
// Adding or removing an entry breaks the build until this number is updated, so every change to
// the list has to touch this line too.
static_assert(kKnownInterfacesCount == 66);

// The entry of an interface id, or null when the id is not declared in the system.
constexpr const KnownInterface* knownInterface(std::string_view id)
{
    // A linear scan in table order that is exact and case-sensitive: "IGlobalContext" does not
    // find the entry "tes::context::IGlobalContext". A miss costs one comparison per entry.
    for (const KnownInterface& k : kKnownInterfaces) {
        if (k.id == id) {
            // Points into the static table, so the pointer stays valid for the whole program.
            return &k;
        }
    }
    // Callers must check for null; an undeclared id is not treated as an error here.
    return nullptr;
}
}
