/*
 * Connects plugin API calls to the project layer: writeScore exports the current notation through
 * the export scenario, readScore opens a file as the current project and hands back its score, and
 * closeScore closes the opened project. Each method fetches its injected services at call time and
 * returns false or null when one is missing.
 */
#include "engravingpluginapihelper.h"

#include <QUrl>

#include "global/log.h"

#include "notation/inotationelements.h"

#include "project/types/projecttypes.h"

using namespace tes::project;

EngravingPluginAPIHelper::EngravingPluginAPIHelper(const ivra::modularity::ContextPtr& iocCtx)
    : ivra::modularity::Contextable(iocCtx)
{
}

// PER_PAGE is preferred over PER_PART. MULTI_PART is returned without asking the writer, so any
// registered writer yields a value.
std::optional<INotationWriter::UnitType> EngravingPluginAPIHelper::determineWriterUnitType(const std::string& format) const
{
    const auto& writers = notationWritersRegister.get();
    const INotationWriterPtr writer = writers ? writers->writer(format) : nullptr;
    if (!writer) {
        return std::nullopt;
    }
    if (writer->supportsUnitType(INotationWriter::UnitType::PER_PAGE)) {
        return INotationWriter::UnitType::PER_PAGE;
    }
    if (writer->supportsUnitType(INotationWriter::UnitType::PER_PART)) {
        return INotationWriter::UnitType::PER_PART;
    }
    return INotationWriter::UnitType::MULTI_PART;
}

bool EngravingPluginAPIHelper::writeScore(const QString& path, const QString& format)
{
    const auto& context = globalContext.get();
    const notation::INotationPtr notation = context ? context->currentNotation() : nullptr;
    if (!notation) {
        LOGW() << "No notation found";
        return false;
    }

    // The same format string picks the writer here and becomes the file suffix below, so
    // exportScores, which looks its writer up by suffix, finds the same one.
    const std::optional<INotationWriter::UnitType> unitType = determineWriterUnitType(format.toStdString());
    if (!unitType) {
        LOGW() << "'" << format.toStdString() << "' format is not supported";
        return false;
    }

    const auto& exporter = exportProjectScenario.get();
    if (!exporter) {
        return false;
    }

    // The ending test is case-sensitive: "score.PDF" becomes "score.PDF.pdf".
    const QString filePath = path.endsWith(format) ? path : path + "." + format;
    // The folder is never opened after a plugin write (last argument false).
    return exporter->exportScores({ notation }, orva::io::path_t(filePath), *unitType, false);
}

tes::engraving::Score* EngravingPluginAPIHelper::readScore(const QString& path)
{
    const auto& files = projectFilesController.get();
    if (!files) {
        return nullptr;
    }

    const ProjectFile file(QUrl::fromLocalFile(path));
    // The score is taken from the global context's current notation after the open, not from the
    // open call's result.
    if (!files->openProject(file).success()) {
        return nullptr;
    }

    const auto& context = globalContext.get();
    const notation::INotationPtr notation = context ? context->currentNotation() : nullptr;
    if (!notation || !notation->elements()) {
        return nullptr;
    }
    return notation->elements()->tsScore();
}

bool EngravingPluginAPIHelper::closeScore()
{
    const auto& files = projectFilesController.get();
    // The true argument is passed through to closeOpenedProject as is.
    return files ? files->closeOpenedProject(true) : false;
}
