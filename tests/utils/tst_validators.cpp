/*
 * Feeds the CPF, CNPJ and combined validators tables of values and expected verdicts, then checks
 * their messages and how InputValidator runs a list of them. An absent value is no error for the
 * document validators; demanding one is a separate check with its own message. Several bad rows
 * change one digit or the length of a valid number, which ties a failure to one rule.
 */
#include "utils/validators.h"

#include <QTest>

using OptText = std::optional<QString>;
// Lets Qt's meta-type system carry the optional through addColumn and QFETCH, so a table can hold
// "no value" apart from an empty text.
Q_DECLARE_METATYPE(OptText)

class TstValidators : public QObject {
    Q_OBJECT
private slots:
    void cpf_data() {
        QTest::addColumn<OptText>("value");
        QTest::addColumn<bool>("error");
        QTest::newRow("absent") << OptText() << false;
        QTest::newRow("empty") << OptText(u""_qs) << false;
        QTest::newRow("valid digits") << OptText(u"52998224725"_qs) << false;
        QTest::newRow("valid formatted") << OptText(u"529.982.247-25"_qs) << false;
        // Weights 10 down to 2 over 529982002 sum to 265; r = 265 * 10 mod 11 = 10, which does not
        // fit one digit and counts as 0.
        QTest::newRow("valid, first check from r=10") << OptText(u"52998200206"_qs) << false;
        QTest::newRow("wrong first check") << OptText(u"52998224735"_qs) << true;
        QTest::newRow("right first, wrong second") << OptText(u"52998224726"_qs) << true;
        QTest::newRow("10 digits") << OptText(u"5299822472"_qs) << true;
        // Nine ones weigh 54 and 540 mod 11 is 1; the second digit also comes out as 1. The check
        // digits are therefore right, and it takes a rule against equal digits to reject the
        // number.
        QTest::newRow("all equal") << OptText(u"111.111.111-11"_qs) << true;
        QTest::newRow("all zeros") << OptText(u"00000000000"_qs) << true;
        QTest::newRow("no digits") << OptText(u"abc"_qs) << true;
        // A valid CPF with a 0 appended: checking just the first 11 digits would let it through.
        QTest::newRow("12 digits") << OptText(u"529982247250"_qs) << true;
    }
    void cpf() {
        QFETCH(OptText, value);
        QFETCH(bool, error);
        QCOMPARE(CpfValidator().hasError(value), error);
    }

    void cnpj_data() {
        QTest::addColumn<OptText>("value");
        QTest::addColumn<bool>("error");
        QTest::newRow("absent") << OptText() << false;
        QTest::newRow("empty") << OptText(u""_qs) << false;
        QTest::newRow("valid digits") << OptText(u"11222333000181"_qs) << false;
        QTest::newRow("valid formatted") << OptText(u"11.222.333/0001-81"_qs) << false;
        // Weights 5 to 2, then 9 to 2, over 112220010001 sum to 45; r = 45 mod 11 = 1, and a
        // remainder below 2 makes the digit 0 instead of 11 - 1 = 10.
        QTest::newRow("valid, first check from r<2") << OptText(u"11222001000105"_qs) << false;
        QTest::newRow("wrong first check") << OptText(u"11222333000191"_qs) << true;
        QTest::newRow("right first, wrong second") << OptText(u"11222333000182"_qs) << true;
        // Check digits of all zeros compute as 0, yet it is no CNPJ.
        QTest::newRow("14 zeros") << OptText(u"00000000000000"_qs) << true;
        QTest::newRow("13 digits") << OptText(u"1122233300018"_qs) << true;
        QTest::newRow("no digits") << OptText(u"abc"_qs) << true;
        QTest::newRow("15 digits") << OptText(u"112223330001810"_qs) << true;
        // More digits than a 64-bit integer can hold; the answer must still be a plain error.
        QTest::newRow("30 digits") << OptText(QString(30, u'9')) << true;
    }
    void cnpj() {
        QFETCH(OptText, value);
        QFETCH(bool, error);
        QCOMPARE(CnpjValidator().hasError(value), error);
    }

    void cnpjCpf_data() {
        QTest::addColumn<OptText>("value");
        QTest::addColumn<bool>("error");
        QTest::newRow("absent") << OptText() << false;
        // Punctuation alone counts as nothing entered here, while the two single validators reject
        // "abc", which has no digits either.
        QTest::newRow("no digits") << OptText(u"./-"_qs) << false;
        QTest::newRow("valid cpf") << OptText(u"529.982.247-25"_qs) << false;
        QTest::newRow("invalid cpf") << OptText(u"529.982.247-24"_qs) << true;
        QTest::newRow("short cpf") << OptText(u"529.982"_qs) << true;
        QTest::newRow("12 digits is a bad cnpj") << OptText(u"52.998.224/7250"_qs) << true;
        QTest::newRow("13 digits") << OptText(u"1122233300018"_qs) << true;
        QTest::newRow("valid cnpj") << OptText(u"11.222.333/0001-81"_qs) << false;
        QTest::newRow("invalid cnpj") << OptText(u"11.222.333/0001-80"_qs) << true;
    }
    void cnpjCpf() {
        QFETCH(OptText, value);
        QFETCH(bool, error);
        QCOMPARE(CnpjCpfValidator().hasError(value), error);
    }

    void messages() {
        QCOMPARE(RequiredValidator().getMessage(), u"Campo obrigatório"_qs);
        QCOMPARE(CpfValidator().getMessage(), u"CPF inválido"_qs);
        QCOMPARE(CnpjValidator().getMessage(), u"CNPJ inválido"_qs);
        QCOMPARE(CnpjCpfValidator().getMessage(), u"CPF/CNPJ inválido"_qs);
    }

    void inputValidator_data() {
        QTest::addColumn<OptText>("value");
        QTest::addColumn<OptText>("message");
        QTest::newRow("absent") << OptText() << OptText(u"Campo obrigatório"_qs);
        QTest::newRow("blank") << OptText(u"   "_qs) << OptText(u"Campo obrigatório"_qs);
        QTest::newRow("equal digits")
            << OptText(u"22222222222"_qs) << OptText(u"CPF/CNPJ inválido"_qs);
        QTest::newRow("valid") << OptText(u"11.222.333/0001-81"_qs) << OptText();
    }
    void inputValidator() {
        QFETCH(OptText, value);
        QFETCH(OptText, message);
        InputValidator validator;
        // Appended, not assigned: CnpjCpfValidator accepts an absent value, so the "Campo
        // obrigatório" rows depend on what a new InputValidator already checks.
        validator.validators.append(std::make_shared<CnpjCpfValidator>());
        QCOMPARE(validator.validate(value), message);
    }

    void inputValidatorFirstFailureWins() {
        InputValidator validator;
        validator.validators = {std::make_shared<CpfValidator>(),
                                std::make_shared<CnpjValidator>()};
        // 14 valid CNPJ digits fail the CPF check first.
        QCOMPARE(validator.validate(u"11222333000181"_qs), OptText(u"CPF inválido"_qs));
        InputValidator none;
        // The text is not blank, so the demand for a value is met, and no other validator was
        // added.
        QCOMPARE(none.validate(u"x"_qs), OptText());
    }
};

QTEST_GUILESS_MAIN(TstValidators)
#include "tst_validators.moc"
