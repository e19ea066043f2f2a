#pragma once

#include <QObject>
#include <QProperty>
#include <initializer_list>

// An object keeps the binding data of its properties in one table that moves when it grows.
// Qt 6.4's property update groups hold pointers into that table until the group ends, so a
// table that grows meanwhile (a binding's first read of another property of the object is
// enough) leaves the group reading and writing freed memory. Each class with bindable
// properties calls reserveBindings(this) last in its constructor: every property then has its
// place, and the table never grows again.
//
// `others` names bindable members that are not meta-properties.
void reserveBindings(QObject *object, std::initializer_list<QUntypedPropertyData *> others = {});

// Whether every bindable meta-property of `object` has its place and the table was not full.
// Only for tests: a full table grows on this lookup.
bool bindingsReserved(QObject *object);
