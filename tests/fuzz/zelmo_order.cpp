// The cloud point of sale's orders (ZelmoJson::pedido), fed a body as its REST interface or its hub
// sends it: a JSON array of orders, or one order. Checks: only AppException for what does not
// fit; a mapped order has items and the first item's batch; every number the board shows or
// compares (kinds, statuses, numbers, decimal places) is the one sent, and every quantity and time
// is a real one.
#include "app/modules/pedido/hubs/zelmo_json.h"
#include "fuzz_support.h"
#include "utils/core/app_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace {
// An absent or null key stands for no number.
bool sameNumber(double recorded, const QJsonValue &sent) {
    return sent.isDouble() && recorded == sent.toDouble();
}

void checkItem(const ItemPedidoEntity &item, const QJsonObject &json, const QString &detail) {
    Fuzz::check(sameNumber(item.status.value(), json.value(u"status")), "item status as sent",
                detail);
    Fuzz::check(sameNumber(item.tipoItem.value(), json.value(u"tipo")), "item kind as sent",
                detail);
    Fuzz::check(sameNumber(item.numeroCasasDecimais, json.value(u"numeroCasasDecimais")),
                "decimal places as sent", detail);
    Fuzz::check(std::isfinite(item.quantidade), "a quantity is a number", detail);
    Fuzz::check(item.dataHoraPedido.isValid(), "an order time", detail);
    Fuzz::check(!item.dataHoraFinalizadoPreparo || item.dataHoraFinalizadoPreparo->isValid(),
                "a finish time, when there is one", detail);
    const QJsonArray sabores = json.value(u"sabores").toArray();
    Fuzz::check(item.sabores.size() == sabores.size(), "every flavour", detail);
    for (qsizetype i = 0; i < item.sabores.size(); ++i) {
        const QJsonObject sabor = sabores.at(i).toObject();
        Fuzz::check(sameNumber(item.sabores[i].tipoItem.value(), sabor.value(u"tipoItem")),
                    "flavour kind as sent", detail);
        Fuzz::check(std::isfinite(item.sabores[i].quantidade), "a flavour quantity is a number",
                    detail);
    }
}

void checkOrder(const QJsonValue &value, const QString &detail) {
    PedidoEntity pedido;
    try {
        pedido = ZelmoJson::pedido(value);
    } catch (const AppException &) {
        return;
    }
    const QJsonObject json = value.toObject();
    Fuzz::check(!pedido.itens.isEmpty(), "an order has items", detail);
    Fuzz::check(pedido.codigoPedido == pedido.itens.first().codigoPedido,
                "the batch is the first item's", detail);
    Fuzz::check(sameNumber(pedido.tipoPedido.value(), json.value(u"tipo")), "order kind as sent",
                detail);
    const QJsonValue numero = json.value(u"numeroAtendimento");
    Fuzz::check(pedido.numeroAtendimento ? sameNumber(*pedido.numeroAtendimento, numero)
                                         : numero.isNull() || numero.isUndefined(),
                "service number as sent", detail);
    const QJsonArray itens = json.value(u"itens").toArray();
    Fuzz::check(pedido.itens.size() == itens.size(), "every item", detail);
    for (qsizetype i = 0; i < pedido.itens.size(); ++i)
        checkItem(pedido.itens[i], itens.at(i).toObject(), detail);
    // What the board derives from the items.
    Fuzz::check(StatusPedidoEnum::values().contains(pedido.status()), "a known order status",
                detail);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body = Fuzz::bytes(data, size);
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QString detail = QString::fromUtf8(body);
    if (document.isArray()) {
        for (const QJsonValue &value : document.array())
            checkOrder(value, detail);
    } else if (document.isObject()) {
        checkOrder(document.object(), detail);
    }
    return 0;
}
