/*
 * Takes the last slash-separated piece of the address's text as the identifier.
 */
#include "cloudtypes.h"

using namespace orva;

ID cloud::idFromCloudUrl(const QUrl& url)
{
    const QStringList parts = url.toString().split(u'/', Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.isEmpty()) {
        return INVALID_ID;
    }
    return ID(parts.last());
}
