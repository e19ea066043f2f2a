#pragma once

#include "app/shared/base_entity.h"

#include <QDateTime>
#include <QObject>
#include <QProperty>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Observable id and time stamps of a record. An absent time stamp is an invalid QDateTime.
class BaseStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Criado por BaseStoreFactory")
    Q_PROPERTY(QString id READ id NOTIFY idChanged BINDABLE bindableId)
    Q_PROPERTY(QDateTime dataHoraCriado READ dataHoraCriado NOTIFY dataHoraCriadoChanged BINDABLE
                   bindableDataHoraCriado)
    Q_PROPERTY(QDateTime dataHoraUltimaAlteracao READ dataHoraUltimaAlteracao NOTIFY
                   dataHoraUltimaAlteracaoChanged BINDABLE bindableDataHoraUltimaAlteracao)
    Q_PROPERTY(QDateTime dataHoraDeletado READ dataHoraDeletado NOTIFY dataHoraDeletadoChanged
                   BINDABLE bindableDataHoraDeletado)

public:
    explicit BaseStore(const BaseEntity &entity, QObject *parent = nullptr);

    QString id() const { return m_id; }
    QDateTime dataHoraCriado() const { return m_dataHoraCriado; }
    QDateTime dataHoraUltimaAlteracao() const { return m_dataHoraUltimaAlteracao; }
    QDateTime dataHoraDeletado() const { return m_dataHoraDeletado; }
    QBindable<QString> bindableId() { return &m_id; }
    QBindable<QDateTime> bindableDataHoraCriado() { return &m_dataHoraCriado; }
    QBindable<QDateTime> bindableDataHoraUltimaAlteracao() { return &m_dataHoraUltimaAlteracao; }
    QBindable<QDateTime> bindableDataHoraDeletado() { return &m_dataHoraDeletado; }

    BaseEntity toEntity() const;

signals:
    void idChanged();
    void dataHoraCriadoChanged();
    void dataHoraUltimaAlteracaoChanged();
    void dataHoraDeletadoChanged();

private:
    Q_OBJECT_BINDABLE_PROPERTY(BaseStore, QString, m_id, &BaseStore::idChanged)
    Q_OBJECT_BINDABLE_PROPERTY(BaseStore, QDateTime, m_dataHoraCriado,
                               &BaseStore::dataHoraCriadoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(BaseStore, QDateTime, m_dataHoraUltimaAlteracao,
                               &BaseStore::dataHoraUltimaAlteracaoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(BaseStore, QDateTime, m_dataHoraDeletado,
                               &BaseStore::dataHoraDeletadoChanged)
};

// Stores are owned by `parent`, or by the caller when it is null.
namespace BaseStoreFactory {
// A new version-1 UUID and no time stamps.
BaseStore *novo(QObject *parent = nullptr);
BaseStore *fromEntity(const BaseEntity &entity, QObject *parent = nullptr);
} // namespace BaseStoreFactory
