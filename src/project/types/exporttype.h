#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace tes::project {
struct ExportType;

// An ordered list of export types.
class ExportTypeList : public QList<ExportType>
{
public:
    ExportTypeList() = default;
    ExportTypeList(std::initializer_list<ExportType> types);

    bool contains(const QString& id) const;
    //! The first entry with the id; else one shared empty type.
    const ExportType& getById(const QString& id) const;
    QVariantList toVariantList() const;
};

// One entry of the export dialog: a file format with its suffixes (the first one
// preferred), or a group of formats that holds subtypes instead.
struct ExportType {
    QString id;
    QStringList suffixes;
    ExportTypeList subtypes;
    QString name;
    QString filterLabel;
    QString settingsPagePath;

    //! Empty without suffixes; the id is the first suffix.
    static ExportType makeWithSuffixes(const QStringList& suffixes, const QString& name, const QString& filterLabel,
                                       const QString& settingsPagePath);
    //! Empty without subtypes; the id is the first subtype's.
    static ExportType makeWithSubtypes(const ExportTypeList& subtypes, const QString& name);

    bool hasSubtypes() const { return !subtypes.isEmpty(); }

    //! The save dialog's filter: one entry, "<label> (*.a *.b)".
    std::vector<std::string> filter() const;

    //! "id", "name", "subtypes" and "settingsPagePath".
    QVariantMap toMap() const;
};
}
