/*
 * Collects templates from every configured template folder, in folder order, and joins them into
 * one list. A folder with a category JSON file contributes exactly the files that file lists, in
 * its order, under translated category titles. Any other folder is scanned recursively for score
 * files. Failures only drop templates and are logged, so templates() always reports success.
 */
#include "templatesrepository.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "global/log.h"
#include "global/profiler/profiler.h"
#include "global/translation.h"

using namespace tes::project;
using orva::Ret;
using orva::RetVal;
namespace io = orva::io;

RetVal<Templates> TemplatesRepository::templates() const
{
    PROFILE_FUNCTION();

    Templates result;
    const auto& config = configuration.get();
    if (!config) {
        // With no configuration, the result is an empty list that still counts as success.
        return RetVal<Templates>::make_ok(result);
    }

    // Templates from each folder are appended in the order the configuration gives. A file found
    // in two folders appears twice.
    for (const io::path_t& dir : config->availableTemplateDirs()) {
        Templates found = readTemplates(dir);
        result.insert(result.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return RetVal<Templates>::make_ok(result);
}

Templates TemplatesRepository::readTemplates(const io::path_t& dir) const
{
    PROFILE_FUNCTION();

    const auto& fs = fileSystem.get();
    if (!fs) {
        return Templates();
    }

    const io::path_t categoriesJsonPath = configuration.get()->templateCategoriesJsonPath(dir);
    // When the category file exists, the folder is not scanned, so templates that are not listed
    // in it are ignored.
    if (fs->exists(categoriesJsonPath).success()) {
        const RetVal<orva::ByteArray> file = fs->readFile(categoriesJsonPath);
        // If the category file cannot be read, the whole folder contributes nothing.
        if (!file.ret.success()) {
            LOGE() << file.ret.toString();
            return Templates();
        }

        const QByteArray json(reinterpret_cast<const char*>(file.val.constData()), static_cast<qsizetype>(file.val.size()));
        // Invalid JSON, or a root that is not an array, gives an empty array, and therefore no
        // templates.
        const QJsonArray categories = QJsonDocument::fromJson(json).array();

        Templates result;
        for (const QJsonValue& value : categories) {
            const QJsonObject category = value.toObject();
            const QByteArray titleSource = category.value("title").toString().toUtf8();
            // The category title in the JSON is the source text that is translated in the
            // "project" context.
            const QString title = orva::qtrc("project", titleSource.constData());

            io::paths_t files;
            for (const QJsonValue& file : category.value("files").toArray()) {
                // Listed file paths are relative to the folder; the folder is passed below as
                // root.
                files.emplace_back(file.toString());
            }

            Templates found = readTemplates(files, title, false, dir);
            result.insert(result.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
        }
        return result;
    }

    // Scanned paths are complete already, which is why root is passed as an empty path.
    const RetVal<io::paths_t> files = fs->scanFiles(dir, { "*.tvxz", "*.tvxx" }, io::ScanMode::FilesInCurrentDirAndSubdirs);
    if (!files.ret.success()) {
        LOGE() << files.ret.toString();
        return Templates();
    }
    return readTemplates(files.val, orva::qtrc("project", "My templates"), true, io::path_t());
}

Templates TemplatesRepository::readTemplates(const io::paths_t& files, const QString& category, bool isCustom,
                                             const io::path_t& root) const
{
    PROFILE_FUNCTION();

    Templates result;
    const auto& reader = tvxMetaReader.get();
    if (!reader) {
        return result;
    }

    for (const io::path_t& file : files) {
        // Example: root "/t" and file "a.tvxz" give "/t/a.tvxz".
        const io::path_t fullPath = root.empty() ? file : root + "/" + file;
        RetVal<ProjectMeta> meta = reader->readMeta(fullPath);
        if (!meta.ret.success()) {
            LOGE() << QString("failed read template %1: %2").arg(fullPath.toQString(),
                                                                QString::fromStdString(meta.ret.toString())).toStdString();
            // A template whose metadata cannot be read is logged and skipped, and the remaining
            // files are still read.
            continue;
        }

        Template t;
        t.categoryTitle = category;
        t.meta = std::move(meta.val);
        t.isCustom = isCustom;
        result.push_back(std::move(t));
    }
    return result;
}
