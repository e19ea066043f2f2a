#include "status_conexao_enum.h"

#include "utils/core/app_exception.h"

QString StatusConexaoEnum::descricao(Value status) {
    switch (status) {
    case conectado:
        return QStringLiteral("Conectado");
    case desconectado:
        return QStringLiteral("Desconectado");
    case conectando:
        return QStringLiteral("Conectando...");
    }
    return {};
}

QColor StatusConexaoEnum::cor(Value status) {
    switch (status) {
    case conectado:
        return QColor(0x4C, 0xAF, 0x50);
    case desconectado:
        return QColor(0xF4, 0x43, 0x36);
    case conectando:
        return QColor(0xE9, 0x9A, 0x01);
    }
    return {};
}

StatusConexaoEnum::Value StatusConexaoEnum::getByValue(int value) {
    for (const Value member : {conectado, desconectado, conectando}) {
        if (member == value)
            return member;
    }
    throw NoSuchElementError();
}
