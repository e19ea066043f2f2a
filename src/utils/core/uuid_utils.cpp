#include "uuid_utils.h"

#ifdef Q_OS_WIN
#include <QUuid>
#include <rpc.h>
#else
#include <uuid/uuid.h>
#endif

QString UuidUtils::v1() {
#ifdef Q_OS_WIN
    // The same time-based kind, from the system's RPC runtime.
    UUID id;
    UuidCreateSequential(&id);
    return QUuid(id).toString(QUuid::WithoutBraces);
#else
    uuid_t id;
    uuid_generate_time(id);
    char text[37];
    uuid_unparse_lower(id, text);
    return QString::fromLatin1(text);
#endif
}
