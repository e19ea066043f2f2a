#pragma once

#include "utils/core/clock.h"

#include <QObject>
#include <QProperty>
#include <QtQml/qqmlregistration.h>
#include <memory>

class RecordacaoPedidos;

// The board's title-bar figure: the median waiting time of the orders finished in the last hour,
// as "Mediana 1 h: 12 min" ("—" without any). Read again when an order is recorded or forgotten
// and every minute, as the hour slides. Empty, and never reading, while the speed figures are
// off. One per home frame.
class MedianaUltimaHora : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Obtido do módulo da tela inicial")
    Q_PROPERTY(QString texto READ texto NOTIFY textoChanged BINDABLE bindableTexto)

public:
    explicit MedianaUltimaHora(std::shared_ptr<RecordacaoPedidos> recordacao,
                               QObject *parent = nullptr);
    ~MedianaUltimaHora() override;

    QString texto() const { return m_texto; }
    QBindable<QString> bindableTexto() { return &m_texto; }

    // Never fails: a file that cannot be read leaves the last figure and is printed.
    QCoro::Task<> atualizar();

signals:
    void textoChanged();

private:
    std::shared_ptr<RecordacaoPedidos> m_recordacao;
    std::unique_ptr<ClockTicker> m_minuto;
    // Only the newest read writes: an older one may finish after it.
    quint64 m_leitura = 0;

    Q_OBJECT_BINDABLE_PROPERTY(MedianaUltimaHora, QString, m_texto,
                               &MedianaUltimaHora::textoChanged)
};
