/*
 * Declares the checks for a form field behind one interface, which pairs a yes-or-no test with the
 * message for a failure, and a runner that turns a list of them into a single message.
 */
#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class Validator {
public:
    virtual ~Validator() = default;
    // Yes when the value is invalid.
    virtual bool hasError(const std::optional<QString> &value) const = 0;
    // Fixed text that does not depend on an earlier hasError call.
    virtual QString getMessage() const = 0;
};

class RequiredValidator final : public Validator {
public:
    bool hasError(const std::optional<QString> &value) const override;
    QString getMessage() const override { return QStringLiteral("Campo obrigatório"); }
};

class CpfValidator final : public Validator {
public:
    bool hasError(const std::optional<QString> &value) const override;
    QString getMessage() const override { return QStringLiteral("CPF inválido"); }
};

class CnpjValidator final : public Validator {
public:
    bool hasError(const std::optional<QString> &value) const override;
    QString getMessage() const override { return QStringLiteral("CNPJ inválido"); }
};

// Chooses between the CPF and CNPJ rules by the number of digits, but gives one message for both.
class CnpjCpfValidator final : public Validator {
public:
    bool hasError(const std::optional<QString> &value) const override;
    QString getMessage() const override { return QStringLiteral("CPF/CNPJ inválido"); }
};

class InputValidator {
public:
    // Order matters, as the first failure is the one shown. Entries must not be null, since
    // validate dereferences each one it reaches.
    QList<std::shared_ptr<const Validator>> validators;

    // The message to show, or nothing when the value is valid. Required always comes first.
    std::optional<QString> validate(const std::optional<QString> &value) const;
};
