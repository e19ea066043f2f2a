#include "opcoes_quadro.h"

#include "utils/core/app_settings.h"
#include "utils/core/binding_reserve.h"

#include <QColor>
#include <QJSEngine>

OpcoesQuadro::OpcoesQuadro() {
    reserveBindings(this);
    recarregar();
}

OpcoesQuadro *OpcoesQuadro::instance() {
    static OpcoesQuadro *const opcoes = new OpcoesQuadro;
    return opcoes;
}

OpcoesQuadro *OpcoesQuadro::create(QQmlEngine *, QJSEngine *) {
    OpcoesQuadro *opcoes = instance();
    // Otherwise the QML engine could delete an object that C++ still reaches through instance().
    QJSEngine::setObjectOwnership(opcoes, QJSEngine::CppOwnership);
    return opcoes;
}

void OpcoesQuadro::recarregar() {
    const AppSettings::Board board = AppSettings::current().board();
    setMinutosAtencao(board.warnMinutes);
    setMinutosAtraso(board.lateMinutes);
    setReconexaoAutomatica(board.autoReconnect);
    setTeclado(board.keyboard);
    setHorasRecordacao(board.recallHours);
    setVisaoDoDia(board.allDay);
    setCoresTipo(board.typeColors);
    setCoresTipoPedido({QColor::fromString(board.colorMesa), QColor::fromString(board.colorComanda),
                        QColor::fromString(board.colorBalcao),
                        QColor::fromString(board.colorDelivery),
                        QColor::fromString(board.colorRetirada)});
    setPalavrasAtencao(board.attentionWords);
    setDesempenho(board.speed);
    setModoRetirada(board.retirada);
    setMinutosRetirada(board.pickupMinutes);
    setMinutosAlteracao(board.changedMinutes);
    setEstacoesExpo(board.expoStations);
    setExpoTodas(board.expoAll);
}

void OpcoesQuadro::setEstacoesExpo(const QStringList &value) {
    if (value == m_estacoesExpo)
        return;
    m_estacoesExpo = value;
    emit expoChanged();
}

void OpcoesQuadro::setExpoTodas(bool value) {
    if (value == m_expoTodas)
        return;
    m_expoTodas = value;
    emit expoChanged();
}

void OpcoesQuadro::setPalavrasAtencao(const QStringList &value) {
    if (value == m_palavrasAtencao)
        return;
    m_palavrasAtencao = value;
    m_detectorAtencao = PalavrasAtencao(value);
    emit palavrasAtencaoChanged();
}

bool OpcoesQuadro::temPalavraAtencao(const QVariant &texto) const {
    if (m_detectorAtencao.isEmpty() || !texto.isValid() || texto.isNull())
        return false;
    return m_detectorAtencao.contem(texto.toString());
}
