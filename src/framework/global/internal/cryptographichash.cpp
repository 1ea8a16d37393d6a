/*
 * Hashes a byte array with the toolkit's MD4, whatever algorithm is asked for, and returns the
 * digest bytes as a new array.
 */
#include "cryptographichash.h"

#include <QCryptographicHash>

using namespace orva;

ByteArray CryptographicHash::hash(const ByteArray& data, Algorithm) const
{
    const QByteArray bytes = QByteArray::fromRawData(data.constChar(), qsizetype(data.size()));
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md4);
    return ByteArray(digest.constData(), size_t(digest.size()));
}
