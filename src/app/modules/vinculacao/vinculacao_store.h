/*
 * Presents a pairing record to QML as bindable properties and turns the current values back into a
 * record. Data enters through the constructor, is held in one property member per value, and
 * leaves through toEntity(). Apart from `base`, a value needs a getter, a QBindable accessor, a
 * change signal and a bindable member, and its Q_PROPERTY line names the first three, so adding or
 * renaming one means touching all of these. The properties have no WRITE, which leaves setHost()
 * and setPorta() as the way for QML to change anything.
 */
#pragma once

#include "app/shared/base_store.h"
#include "vinculacao_entity.h"
#include "vinculacao_pkg/models/aplicativo_enum.h"

#include <QObject>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Observable, flattened form of the pairing for the screens. `host` and `porta` are the only
// values written after construction; a null QString there means "absent". `detalhes` is an
// invalid QVariant when absent, a QVariantMap otherwise.
class VinculacaoStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Criado por VinculacaoStoreFactory")
    Q_PROPERTY(BaseStore *base READ base CONSTANT)
    Q_PROPERTY(QString nomeDispositivo READ nomeDispositivo NOTIFY nomeDispositivoChanged BINDABLE
                   bindableNomeDispositivo)
    Q_PROPERTY(QString nomeAplicativo READ nomeAplicativo NOTIFY nomeAplicativoChanged BINDABLE
                   bindableNomeAplicativo)
    Q_PROPERTY(QString cpfCnpj READ cpfCnpj NOTIFY cpfCnpjChanged BINDABLE bindableCpfCnpj)
    Q_PROPERTY(
        QString nomeEmpresa READ nomeEmpresa NOTIFY nomeEmpresaChanged BINDABLE bindableNomeEmpresa)
    Q_PROPERTY(qint64 idCliente READ idCliente NOTIFY idClienteChanged BINDABLE bindableIdCliente)
    Q_PROPERTY(QString host READ host NOTIFY hostChanged BINDABLE bindableHost)
    Q_PROPERTY(QString porta READ porta NOTIFY portaChanged BINDABLE bindablePorta)
    Q_PROPERTY(AplicativoEnum aplicativo READ aplicativo NOTIFY aplicativoChanged BINDABLE
                   bindableAplicativo)
    Q_PROPERTY(QString idPontoImpressao READ idPontoImpressao NOTIFY idPontoImpressaoChanged
                   BINDABLE bindableIdPontoImpressao)
    Q_PROPERTY(QString idVinculacaoAplicativo READ idVinculacaoAplicativo NOTIFY
                   idVinculacaoAplicativoChanged BINDABLE bindableIdVinculacaoAplicativo)
    Q_PROPERTY(QVariant detalhes READ detalhes NOTIFY detalhesChanged BINDABLE bindableDetalhes)
    Q_PROPERTY(bool servidorLocal READ servidorLocal NOTIFY servidorLocalChanged BINDABLE
                   bindableServidorLocal)
    Q_PROPERTY(bool isQuastel READ isQuastel NOTIFY isQuastelChanged BINDABLE bindableIsQuastel)

public:
    // No member refers to `entity` itself, so the record may go away after construction, and later
    // changes to it do not show in the store.
    explicit VinculacaoStore(const VinculacaoEntity &entity, QObject *parent = nullptr);

    // Declared CONSTANT, so QML is never told of a change: the pointer must stay the same for the
    // store's whole life.
    BaseStore *base() const { return m_base; }
    // This and the getters below read the bindable member, which registers the dependency when
    // they are called inside a C++ property binding. Returning a cached copy instead would leave
    // such a binding stale.
    QString nomeDispositivo() const { return m_nomeDispositivo; }
    QString nomeAplicativo() const { return m_nomeAplicativo; }
    QString cpfCnpj() const { return m_cpfCnpj; }
    QString nomeEmpresa() const { return m_nomeEmpresa; }
    // QML sees this as a JavaScript number, exact only up to 2^53 (9007199254740992).
    qint64 idCliente() const { return m_idCliente; }
    // A null QString reaches QML as an empty string, so only C++ can tell an absent host from an
    // empty one, with isNull().
    QString host() const { return m_host; }
    QString porta() const { return m_porta; }
    AplicativoEnum aplicativo() const { return m_aplicativo; }
    QString idPontoImpressao() const { return m_idPontoImpressao; }
    QString idVinculacaoAplicativo() const { return m_idVinculacaoAplicativo; }
    // Returned by value: editing the map a caller received does not alter the store.
    QVariant detalhes() const { return m_detalhes; }
    bool servidorLocal() const { return m_servidorLocal; }
    // A property of its own beside `aplicativo`, so QML can bind to the answer without comparing
    // enumeration values.
    bool isQuastel() const { return m_isQuastel; }

    // These accessors point into the store, so a QBindable must not be used after the store is
    // destroyed. They also permit setValue() and setBinding() from C++, which the absent WRITE
    // does not prevent; a binding set this way is dropped by the next plain assignment.
    QBindable<QString> bindableNomeDispositivo() { return &m_nomeDispositivo; }
    QBindable<QString> bindableNomeAplicativo() { return &m_nomeAplicativo; }
    QBindable<QString> bindableCpfCnpj() { return &m_cpfCnpj; }
    QBindable<QString> bindableNomeEmpresa() { return &m_nomeEmpresa; }
    QBindable<qint64> bindableIdCliente() { return &m_idCliente; }
    QBindable<QString> bindableHost() { return &m_host; }
    QBindable<QString> bindablePorta() { return &m_porta; }
    QBindable<AplicativoEnum> bindableAplicativo() { return &m_aplicativo; }
    QBindable<QString> bindableIdPontoImpressao() { return &m_idPontoImpressao; }
    QBindable<QString> bindableIdVinculacaoAplicativo() { return &m_idVinculacaoAplicativo; }
    QBindable<QVariant> bindableDetalhes() { return &m_detalhes; }
    QBindable<bool> bindableServidorLocal() { return &m_servidorLocal; }
    QBindable<bool> bindableIsQuastel() { return &m_isQuastel; }

    // Actions of the configuration screen.
    Q_INVOKABLE void setHost(const QString &host);
    // The port is text, like the host; a number passed from QML arrives converted, 8080 as "8080".
    Q_INVOKABLE void setPorta(const QString &porta);

    // A new record from the current values.
    VinculacaoEntity toEntity() const;

signals:
    // The property members emit these signals themselves when their value changes, so code that
    // assigns a member need not emit; doing it by hand would notify twice.
    void nomeDispositivoChanged();
    void nomeAplicativoChanged();
    void cpfCnpjChanged();
    void nomeEmpresaChanged();
    void idClienteChanged();
    // Assigning an equal value emits nothing. A null QString compares equal to an empty one, so
    // going from one to the other is silent and keeps the stored value.
    void hostChanged();
    void portaChanged();
    void aplicativoChanged();
    void idPontoImpressaoChanged();
    void idVinculacaoAplicativoChanged();
    void detalhesChanged();
    void servidorLocalChanged();
    void isQuastelChanged();

private:
    // Has no initial value here, so the constructor must set it before base() is called.
    BaseStore *m_base;
    // The macro finds the owning store from the member's offset inside the class named first, so
    // these must stay direct members of VinculacaoStore.
    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoStore, QString, m_nomeDispositivo,
                               &VinculacaoStore::nomeDispositivoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoStore, QString, m_nomeAplicativo,
                               &VinculacaoStore::nomeAplicativoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoStore, QString, m_cpfCnpj,
                               &VinculacaoStore::cpfCnpjChanged)
    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoStore, QString, m_nomeEmpresa,
                               &VinculacaoStore::nomeEmpresaChanged)
    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoStore, qint64, m_idCliente,
                               &VinculacaoStore::idClienteChanged)
    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoStore, QString, m_host, &VinculacaoStore::hostChanged)
    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoStore, QString, m_porta, &VinculacaoStore::portaChanged)
    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoStore, AplicativoEnum, m_aplicativo,
                               &VinculacaoStore::aplicativoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoStore, QString, m_idPontoImpressao,
                               &VinculacaoStore::idPontoImpressaoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoStore, QString, m_idVinculacaoAplicativo,
                               &VinculacaoStore::idVinculacaoAplicativoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoStore, QVariant, m_detalhes,
                               &VinculacaoStore::detalhesChanged)
    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoStore, bool, m_servidorLocal,
                               &VinculacaoStore::servidorLocalChanged)
    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoStore, bool, m_isQuastel,
                               &VinculacaoStore::isQuastelChanged)
};

// Stores are owned by `parent`, or by the caller when it is null.
namespace VinculacaoStoreFactory {
// An empty pairing with a new id: empty texts, client 0, product zelmo, not a local server.
VinculacaoStore *novo(QObject *parent = nullptr);
// Edits made on the store do not flow back into `entity`; toEntity() gives the record that
// contains them.
VinculacaoStore *fromEntity(const VinculacaoEntity &entity, QObject *parent = nullptr);
} // namespace VinculacaoStoreFactory
