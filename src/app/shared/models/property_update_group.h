#pragma once

#include <QProperty>

// Groups the property writes of one action: bindings are re-evaluated and observers notified once,
// when the outermost group ends (Qt 6.4 has no QScopedPropertyUpdateGroup).
class PropertyUpdateGroup {
public:
    PropertyUpdateGroup() { Qt::beginPropertyUpdateGroup(); }
    ~PropertyUpdateGroup() { Qt::endPropertyUpdateGroup(); }
    PropertyUpdateGroup(const PropertyUpdateGroup &) = delete;
    PropertyUpdateGroup &operator=(const PropertyUpdateGroup &) = delete;
};
