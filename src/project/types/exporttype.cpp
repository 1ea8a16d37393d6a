/*
 * Export formats for the export dialog: ExportTypeList is a QList that can look types up by id and
 * turn them into QVariant lists, and ExportType builds single formats or groups of them. Lookups
 * scan the list in order and the first match wins. toMap and toVariantList call each other to nest
 * subtypes.
 */
#include "exporttype.h"

using namespace tes::project;

ExportTypeList::ExportTypeList(std::initializer_list<ExportType> types)
    : QList<ExportType>(types)
{
}

bool ExportTypeList::contains(const QString& id) const
{
    for (const ExportType& type : *this) {
        if (type.id == id) {
            return true;
        }
    }
    return false;
}

// Returns a reference to a function-static default when the id is absent, so the reference stays
// valid after the call.
const ExportType& ExportTypeList::getById(const QString& id) const
{
    for (const ExportType& type : *this) {
        if (type.id == id) {
            return type;
        }
    }
    static const ExportType empty;
    return empty;
}

QVariantList ExportTypeList::toVariantList() const
{
    QVariantList list;
    list.reserve(size());
    for (const ExportType& type : *this) {
        list << type.toMap();
    }
    return list;
}

// The first suffix becomes the id; for example, suffixes {"pdf", "pdfa"} give the id "pdf".
ExportType ExportType::makeWithSuffixes(const QStringList& suffixes, const QString& name, const QString& filterLabel,
                                        const QString& settingsPagePath)
{
    ExportType type;
    if (suffixes.isEmpty()) {
        return type;
    }
    type.id = suffixes.first();
    type.suffixes = suffixes;
    type.name = name;
    type.filterLabel = filterLabel;
    type.settingsPagePath = settingsPagePath;
    return type;
}

// A group takes its first subtype's id, so in a list holding both the group and that subtype, a
// lookup by id finds whichever comes first.
ExportType ExportType::makeWithSubtypes(const ExportTypeList& subtypes, const QString& name)
{
    ExportType type;
    if (subtypes.isEmpty()) {
        return type;
    }
    type.id = subtypes.first().id;
    type.subtypes = subtypes;
    type.name = name;
    return type;
}

// For example, the label "PDF" with suffixes {"pdf"} gives the single string "PDF (*.pdf)".
std::vector<std::string> ExportType::filter() const
{
    QStringList patterns;
    patterns.reserve(suffixes.size());
    for (const QString& suffix : suffixes) {
        patterns << QStringLiteral("*.") + suffix;
    }
    // Both places filled in one pass: a label holding "%1" or "%2" stays as it is.
    return { QStringLiteral("%1 (%2)").arg(filterLabel, patterns.join(u' ')).toStdString() };
}

// Suffixes and filterLabel are left out of the map; subtypes nest through toVariantList.
QVariantMap ExportType::toMap() const
{
    return {
        { QStringLiteral("id"), id },
        { QStringLiteral("name"), name },
        { QStringLiteral("subtypes"), subtypes.toVariantList() },
        { QStringLiteral("settingsPagePath"), settingsPagePath },
    };
}
