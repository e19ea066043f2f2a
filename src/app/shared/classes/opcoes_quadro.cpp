#include "opcoes_quadro.h"

#include "utils/core/app_settings.h"
#include "utils/core/binding_reserve.h"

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
    setMinutosAlteracao(board.changedMinutes);
}
