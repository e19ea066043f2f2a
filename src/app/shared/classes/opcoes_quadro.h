#pragma once

#include "utils/extensions/palavras_atencao.h"

#include <QObject>
#include <QProperty>
#include <QStringList>
#include <QVariantList>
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
    // A card's edge in the colour of its order kind, and those colours (QColor) in the order
    // mesa, comanda, balcão, delivery, retirada (FormatacaoPedido::grupoTipo gives the place).
    Q_PROPERTY(bool coresTipo READ coresTipo WRITE setCoresTipo NOTIFY coresTipoChanged BINDABLE
                   bindableCoresTipo)
    Q_PROPERTY(QVariantList coresTipoPedido READ coresTipoPedido WRITE setCoresTipoPedido NOTIFY
                   coresTipoPedidoChanged BINDABLE bindableCoresTipoPedido)
    // Words and phrases whose notes and item texts are marked; empty: no marking.
    Q_PROPERTY(QStringList palavrasAtencao READ palavrasAtencao WRITE setPalavrasAtencao NOTIFY
                   palavrasAtencaoChanged)
    // Speed of service: the last hour's median in the title bar and the "Desempenho" screen.
    Q_PROPERTY(bool desempenho READ desempenho WRITE setDesempenho NOTIFY desempenhoChanged BINDABLE
                   bindableDesempenho)
    // mode=retirada: the customers' pickup screen opens instead of the board.
    Q_PROPERTY(bool modoRetirada READ modoRetirada WRITE setModoRetirada NOTIFY modoRetiradaChanged
                   BINDABLE bindableModoRetirada)
    // Minutes a finished order's number stays under "Pronto" on that screen.
    Q_PROPERTY(int minutosRetirada READ minutosRetirada WRITE setMinutosRetirada NOTIFY
                   minutosRetiradaChanged BINDABLE bindableMinutosRetirada)
    // Minutes an edit of an order on the board stays marked on its items; 0: no marks.
    Q_PROPERTY(int minutosAlteracao READ minutosAlteracao WRITE setMinutosAlteracao NOTIFY
                   minutosAlteracaoChanged BINDABLE bindableMinutosAlteracao)
    // The expo view (expo_stations): the stations it assembles orders from, in the order given,
    // or every active one (expoTodas). `expo`: either is set, so the view replaces the board.
    Q_PROPERTY(QStringList estacoesExpo READ estacoesExpo WRITE setEstacoesExpo NOTIFY expoChanged)
    Q_PROPERTY(bool expoTodas READ expoTodas WRITE setExpoTodas NOTIFY expoChanged)
    Q_PROPERTY(bool expo READ expo NOTIFY expoChanged)

public:
    static OpcoesQuadro *instance();
    static OpcoesQuadro *create(QQmlEngine *, QJSEngine *);
    // Reads AppSettings::current() again (after AppSettings::reload()).
    void recarregar();

    // Whether a text (or undefined) holds one of palavrasAtencao (PalavrasAtencao's rule). A
    // binding that calls it also reads palavrasAtencao, so that it follows a change of the list.
    Q_INVOKABLE bool temPalavraAtencao(const QVariant &texto) const;

    int minutosAtencao() const { return m_minutosAtencao; }
    int minutosAtraso() const { return m_minutosAtraso; }
    bool reconexaoAutomatica() const { return m_reconexaoAutomatica; }
    bool teclado() const { return m_teclado; }
    int horasRecordacao() const { return m_horasRecordacao; }
    bool visaoDoDia() const { return m_visaoDoDia; }
    bool coresTipo() const { return m_coresTipo; }
    QVariantList coresTipoPedido() const { return m_coresTipoPedido; }
    QStringList palavrasAtencao() const { return m_palavrasAtencao; }
    bool desempenho() const { return m_desempenho; }
    bool modoRetirada() const { return m_modoRetirada; }
    int minutosRetirada() const { return m_minutosRetirada; }
    int minutosAlteracao() const { return m_minutosAlteracao; }
    QStringList estacoesExpo() const { return m_estacoesExpo; }
    bool expoTodas() const { return m_expoTodas; }
    bool expo() const { return m_expoTodas || !m_estacoesExpo.isEmpty(); }
    void setMinutosAtencao(int value) { m_minutosAtencao = value; }
    void setMinutosAtraso(int value) { m_minutosAtraso = value; }
    void setReconexaoAutomatica(bool value) { m_reconexaoAutomatica = value; }
    void setTeclado(bool value) { m_teclado = value; }
    void setHorasRecordacao(int value) { m_horasRecordacao = value; }
    void setVisaoDoDia(bool value) { m_visaoDoDia = value; }
    void setCoresTipo(bool value) { m_coresTipo = value; }
    void setCoresTipoPedido(const QVariantList &value) { m_coresTipoPedido = value; }
    void setPalavrasAtencao(const QStringList &value);
    void setDesempenho(bool value) { m_desempenho = value; }
    void setModoRetirada(bool value) { m_modoRetirada = value; }
    void setMinutosRetirada(int value) { m_minutosRetirada = value; }
    void setMinutosAlteracao(int value) { m_minutosAlteracao = value; }
    void setEstacoesExpo(const QStringList &value);
    void setExpoTodas(bool value);
    QBindable<int> bindableMinutosAtencao() { return &m_minutosAtencao; }
    QBindable<int> bindableMinutosAtraso() { return &m_minutosAtraso; }
    QBindable<bool> bindableReconexaoAutomatica() { return &m_reconexaoAutomatica; }
    QBindable<bool> bindableTeclado() { return &m_teclado; }
    QBindable<int> bindableHorasRecordacao() { return &m_horasRecordacao; }
    QBindable<bool> bindableVisaoDoDia() { return &m_visaoDoDia; }
    QBindable<bool> bindableCoresTipo() { return &m_coresTipo; }
    QBindable<QVariantList> bindableCoresTipoPedido() { return &m_coresTipoPedido; }
    QBindable<bool> bindableDesempenho() { return &m_desempenho; }
    QBindable<bool> bindableModoRetirada() { return &m_modoRetirada; }
    QBindable<int> bindableMinutosRetirada() { return &m_minutosRetirada; }
    QBindable<int> bindableMinutosAlteracao() { return &m_minutosAlteracao; }

signals:
    void minutosAtencaoChanged();
    void minutosAtrasoChanged();
    void reconexaoAutomaticaChanged();
    void tecladoChanged();
    void horasRecordacaoChanged();
    void visaoDoDiaChanged();
    void coresTipoChanged();
    void coresTipoPedidoChanged();
    void palavrasAtencaoChanged();
    void desempenhoChanged();
    void modoRetiradaChanged();
    void minutosRetiradaChanged();
    void minutosAlteracaoChanged();
    void expoChanged();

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
    Q_OBJECT_BINDABLE_PROPERTY(OpcoesQuadro, bool, m_coresTipo, &OpcoesQuadro::coresTipoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(OpcoesQuadro, QVariantList, m_coresTipoPedido,
                               &OpcoesQuadro::coresTipoPedidoChanged)
    // Plain members: the matcher is built from the list, so the two change together.
    QStringList m_palavrasAtencao;
    PalavrasAtencao m_detectorAtencao;
    Q_OBJECT_BINDABLE_PROPERTY(OpcoesQuadro, bool, m_desempenho, &OpcoesQuadro::desempenhoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(OpcoesQuadro, bool, m_modoRetirada,
                               &OpcoesQuadro::modoRetiradaChanged)
    Q_OBJECT_BINDABLE_PROPERTY(OpcoesQuadro, int, m_minutosRetirada,
                               &OpcoesQuadro::minutosRetiradaChanged)
    Q_OBJECT_BINDABLE_PROPERTY(OpcoesQuadro, int, m_minutosAlteracao,
                               &OpcoesQuadro::minutosAlteracaoChanged)
    // Read when the screens and the source are built, never bound to.
    QStringList m_estacoesExpo;
    bool m_expoTodas = false;
};
