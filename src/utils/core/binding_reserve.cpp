#include "binding_reserve.h"

#include <QMetaProperty>

namespace {
// The bindable's own property, which is the key of its binding data.
class Dados : public QUntypedBindable {
public:
    explicit Dados(const QUntypedBindable &bindable) : QUntypedBindable(bindable) {}
    QUntypedPropertyData *propriedade() const { return data; }
};

// No property uses this key: looking it up grows a full table without adding to it.
QUntypedPropertyData g_chaveAusente;

template <typename Funcao> void paraCadaVinculavel(QObject *object, Funcao funcao) {
    const QMetaObject *meta = object->metaObject();
    // QObject's own objectName lives outside the object and is never grouped.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isBindable()) {
            if (QUntypedPropertyData *dados = Dados(property.bindable(object)).propriedade())
                funcao(dados);
        }
    }
}
} // namespace

void reserveBindings(QObject *object, std::initializer_list<QUntypedPropertyData *> others) {
    QBindingStorage *storage = object->bindingStorage();
    paraCadaVinculavel(
        object, [storage](QUntypedPropertyData *dados) { storage->bindingData(dados, true); });
    for (QUntypedPropertyData *dados : others)
        storage->bindingData(dados, true);
    // The last insert may have filled the table; it grows on the next lookup, so do that now.
    storage->bindingData(&g_chaveAusente, false);
}

bool bindingsReserved(QObject *object) {
    QBindingStorage *storage = object->bindingStorage();
    bool todos = true;
    const QUntypedPropertyData *primeiro = nullptr;
    paraCadaVinculavel(object, [&](QUntypedPropertyData *dados) {
        if (!storage->bindingData(static_cast<const QUntypedPropertyData *>(dados)))
            todos = false;
        else if (!primeiro)
            primeiro = dados;
    });
    if (!todos || !primeiro)
        return todos;
    const auto *antes = storage->bindingData(primeiro);
    storage->bindingData(&g_chaveAusente, false);
    return storage->bindingData(primeiro) == antes;
}
