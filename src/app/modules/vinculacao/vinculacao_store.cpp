/*
 * Spreads a pairing over bindable properties and gathers it again. The constructor fills the
 * properties from an entity, the screens change `host` and `porta` through the setters, and
 * toEntity() packs the current values into a fresh entity. Absent texts travel as null QStrings in
 * between, which is why conversion and writing go through the helpers at the top.
 */
#include "vinculacao_store.h"

#include "utils/core/binding_reserve.h"

namespace {
QString toProperty(const std::optional<QString> &text) {
    return text.value_or(QString());
}

// Tests isNull(), not isEmpty(): an empty text that is not null stays present.
std::optional<QString> fromProperty(const QString &text) {
    return text.isNull() ? std::nullopt : std::optional(text);
}

// QString compares "" equal to a null string, so a change between absent and empty would be
// dropped by setValue.
template <typename Property> void writeText(Property &property, const QString &text) {
    // Both tests are needed: going from null to "" compares equal, yet isNull() differs, so the
    // write goes on. Writing "8080" over "8080" passes both and returns without a signal.
    const QString current = property.value();
    if (current == text && current.isNull() == text.isNull())
        return;
    // This sets the value silently; without the notify() after it, bindings and the change signal
    // would miss the write.
    property.setValueBypassingBindings(text);
    property.notify();
}
} // namespace

VinculacaoStore::VinculacaoStore(const VinculacaoEntity &entity, QObject *parent)
    : QObject(parent), m_base(BaseStoreFactory::fromEntity(entity.base, this)) {
    const DadosAplicativo &dados = entity.dadosAplicativo;
    // Initial values are set without notification, so building a store emits none of these
    // properties' change signals.
    m_nomeDispositivo.setValueBypassingBindings(entity.nomeDispositivo);
    m_nomeAplicativo.setValueBypassingBindings(entity.nomeAplicativo);
    m_cpfCnpj.setValueBypassingBindings(dados.cpfCnpj);
    m_nomeEmpresa.setValueBypassingBindings(dados.nomeEmpresa);
    m_idCliente.setValueBypassingBindings(dados.idCliente);
    m_host.setValueBypassingBindings(toProperty(dados.host));
    m_porta.setValueBypassingBindings(toProperty(dados.porta));
    m_aplicativo.setValueBypassingBindings(dados.aplicativo);
    m_idPontoImpressao.setValueBypassingBindings(entity.idPontoImpressao);
    m_idVinculacaoAplicativo.setValueBypassingBindings(dados.idVinculacaoAplicativo);
    // An empty map is still a valid QVariant, so present-but-empty details stay apart from absent
    // ones.
    m_detalhes.setValueBypassingBindings(dados.detalhes ? QVariant(*dados.detalhes) : QVariant());
    m_servidorLocal.setValueBypassingBindings(entity.servidorLocal);
    // Derived, not copied: it follows `m_aplicativo`, which the binding reads through value() and
    // so registers as its dependency.
    m_isQuastel.setBinding([this] { return m_aplicativo.value() == AplicativoEnum::quastel; });
    reserveBindings(this);
}

void VinculacaoStore::setHost(const QString &host) {
    writeText(m_host, host);
}

void VinculacaoStore::setPorta(const QString &porta) {
    writeText(m_porta, porta);
}

VinculacaoEntity VinculacaoStore::toEntity() const {
    const QVariant detalhes = m_detalhes.value();
    // By position, like the entity built in VinculacaoLinha::daLinha(): the order must follow the
    // struct's fields.
    return VinculacaoEntity{
        m_base->toEntity(),
        m_nomeDispositivo.value(),
        DadosAplicativo{
            m_idVinculacaoAplicativo.value(),
            m_cpfCnpj.value(),
            m_nomeEmpresa.value(),
            m_idCliente.value(),
            fromProperty(m_host.value()),
            fromProperty(m_porta.value()),
            m_aplicativo.value(),
            detalhes.isValid() ? std::optional(detalhes.toMap()) : std::nullopt,
        },
        m_idPontoImpressao.value(),
        m_nomeAplicativo.value(),
        m_servidorLocal.value(),
    };
}

VinculacaoStore *VinculacaoStoreFactory::novo(QObject *parent) {
    VinculacaoEntity entity;
    entity.base = BaseEntity::novo();
    entity.nomeDispositivo = entity.nomeAplicativo = entity.idPontoImpressao = QStringLiteral("");
    entity.dadosAplicativo.cpfCnpj = entity.dadosAplicativo.nomeEmpresa =
        entity.dadosAplicativo.idVinculacaoAplicativo = QStringLiteral("");
    // `host` and `porta` are given a text here, not left unset, so toEntity() returns them as
    // present.
    entity.dadosAplicativo.host = QStringLiteral("");
    entity.dadosAplicativo.porta = QStringLiteral("");
    entity.dadosAplicativo.aplicativo = AplicativoEnum::zelmo;
    return new VinculacaoStore(entity, parent);
}

VinculacaoStore *VinculacaoStoreFactory::fromEntity(const VinculacaoEntity &entity,
                                                    QObject *parent) {
    return new VinculacaoStore(entity, parent);
}
