#pragma once

#include <QProperty>

// Writes made while one of these lives reach observers together, when it ends. Only safe on
// objects that reserved their bindings (binding_reserve.h).
class PropertyUpdateGroup {
public:
    PropertyUpdateGroup() { Qt::beginPropertyUpdateGroup(); }
    ~PropertyUpdateGroup() { Qt::endPropertyUpdateGroup(); }
    PropertyUpdateGroup(const PropertyUpdateGroup &) = delete;
    PropertyUpdateGroup &operator=(const PropertyUpdateGroup &) = delete;
};
