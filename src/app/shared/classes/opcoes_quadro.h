#pragma once

#include <QObject>
#include <QProperty>
#include <QtQmlIntegration>

class QJSEngine;
class QQmlEngine;

// The board's own options ([board] of tavrik.ini), for C++ and QML alike. One per process, read
// from AppSettings on first use; tests change them through the setters.
class OpcoesQuadro : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Waiting minutes at which a card's badge warns, and at which it shows the order late; 0: off.
    Q_PROPERTY(int minutosAtencao READ minutosAtencao WRITE setMinutosAtencao NOTIFY
                   minutosAtencaoChanged BINDABLE bindableMinutosAtencao)
    Q_PROPERTY(int minutosAtraso READ minutosAtraso WRITE setMinutosAtraso NOTIFY
                   minutosAtrasoChanged BINDABLE bindableMinutosAtraso)
    Q_PROPERTY(bool reconexaoAutomatica READ reconexaoAutomatica WRITE setReconexaoAutomatica NOTIFY
                   reconexaoAutomaticaChanged BINDABLE bindableReconexaoAutomatica)
    Q_PROPERTY(
        bool teclado READ teclado WRITE setTeclado NOTIFY tecladoChanged BINDABLE bindableTeclado)
    // Hours a finished order can be recalled; 0: no recall list and no record.
    Q_PROPERTY(int horasRecordacao READ horasRecordacao WRITE setHorasRecordacao NOTIFY
                   horasRecordacaoChanged BINDABLE bindableHorasRecordacao)
    Q_PROPERTY(bool visaoDoDia READ visaoDoDia WRITE setVisaoDoDia NOTIFY visaoDoDiaChanged BINDABLE
                   bindableVisaoDoDia)
    // Minutes an edit of an order on the board stays marked on its items; 0: no marks.
    Q_PROPERTY(int minutosAlteracao READ minutosAlteracao WRITE setMinutosAlteracao NOTIFY
                   minutosAlteracaoChanged BINDABLE bindableMinutosAlteracao)

public:
    static OpcoesQuadro *instance();
    static OpcoesQuadro *create(QQmlEngine *, QJSEngine *);
    // Reads AppSettings::current() again (after AppSettings::reload()).
    void recarregar();

    int minutosAtencao() const { return m_minutosAtencao; }
    int minutosAtraso() const { return m_minutosAtraso; }
    bool reconexaoAutomatica() const { return m_reconexaoAutomatica; }
    bool teclado() const { return m_teclado; }
    int horasRecordacao() const { return m_horasRecordacao; }
    bool visaoDoDia() const { return m_visaoDoDia; }
    int minutosAlteracao() const { return m_minutosAlteracao; }
    void setMinutosAtencao(int value) { m_minutosAtencao = value; }
    void setMinutosAtraso(int value) { m_minutosAtraso = value; }
    void setReconexaoAutomatica(bool value) { m_reconexaoAutomatica = value; }
    void setTeclado(bool value) { m_teclado = value; }
    void setHorasRecordacao(int value) { m_horasRecordacao = value; }
    void setVisaoDoDia(bool value) { m_visaoDoDia = value; }
    void setMinutosAlteracao(int value) { m_minutosAlteracao = value; }
    QBindable<int> bindableMinutosAtencao() { return &m_minutosAtencao; }
    QBindable<int> bindableMinutosAtraso() { return &m_minutosAtraso; }
    QBindable<bool> bindableReconexaoAutomatica() { return &m_reconexaoAutomatica; }
    QBindable<bool> bindableTeclado() { return &m_teclado; }
    QBindable<int> bindableHorasRecordacao() { return &m_horasRecordacao; }
    QBindable<bool> bindableVisaoDoDia() { return &m_visaoDoDia; }
    QBindable<int> bindableMinutosAlteracao() { return &m_minutosAlteracao; }

signals:
    void minutosAtencaoChanged();
    void minutosAtrasoChanged();
    void reconexaoAutomaticaChanged();
    void tecladoChanged();
    void horasRecordacaoChanged();
    void visaoDoDiaChanged();
    void minutosAlteracaoChanged();

private:
    // Private: QML must get instance(), not a second one built by default.
    OpcoesQuadro();

    Q_OBJECT_BINDABLE_PROPERTY(OpcoesQuadro, int, m_minutosAtencao,
                               &OpcoesQuadro::minutosAtencaoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(OpcoesQuadro, int, m_minutosAtraso,
                               &OpcoesQuadro::minutosAtrasoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(OpcoesQuadro, bool, m_reconexaoAutomatica,
                               &OpcoesQuadro::reconexaoAutomaticaChanged)
    Q_OBJECT_BINDABLE_PROPERTY(OpcoesQuadro, bool, m_teclado, &OpcoesQuadro::tecladoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(OpcoesQuadro, int, m_horasRecordacao,
                               &OpcoesQuadro::horasRecordacaoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(OpcoesQuadro, bool, m_visaoDoDia, &OpcoesQuadro::visaoDoDiaChanged)
    Q_OBJECT_BINDABLE_PROPERTY(OpcoesQuadro, int, m_minutosAlteracao,
                               &OpcoesQuadro::minutosAlteracaoChanged)
};
