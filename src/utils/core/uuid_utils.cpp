#include "uuid_utils.h"

#include <uuid/uuid.h>

QString UuidUtils::v1() {
    uuid_t id;
    uuid_generate_time(id);
    char text[37];
    uuid_unparse_lower(id, text);
    return QString::fromLatin1(text);
}
