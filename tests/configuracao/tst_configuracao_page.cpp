/*
 * Drives the settings page in one shell window shared by the whole class, so the slots form a
 * single story that must run in the order written. initTestCase stores a pairing and walks through
 * the drawer to the page; each later slot starts from what the one before left on the screen and
 * in storage. The tests type into the fields, answer the dialogs, and then compare the
 * controller's unsaved mark with what storage holds. The last slot removes the pairing, so nothing
 * that needs one can follow it.
 */
#include "app/modules/home/home_controller.h"
#include "shell_fixture.h"

#include <QScopeGuard>
#include <QTest>

// The configuration screen inside the home frame, reached and driven as a cook would: through
// the drawer, by clicks and typing on the real page with its real controller.
class TstConfiguracaoPage : public QObject {
    Q_OBJECT

    ShellWindow m_shell;

    // Null when the page is not on screen. Callers dereference the result, so the first slot that
    // uses it checks it beforehand.
    HomeController *home() const {
        auto *page = visibleItem(m_shell.window(), u"configuracaoPage"_qs);
        return page ? qvariant_cast<HomeController *>(page->property("homeController")) : nullptr;
    }
    // The placeholder makes a missing field differ from an empty one in a failed comparison.
    QString field(const QString &name) const {
        QQuickItem *item = visibleItem(m_shell.window(), name);
        return item ? item->property("text").toString() : u"<ausente>"_qs;
    }
    // Replaces the field's text by typing, as on a keyboard.
    bool type(const QString &name, const QString &text) const {
        if (!m_shell.click(u"configuracaoPage"_qs, name))
            return false;
        // The click above gives the field focus, and Ctrl+A selects the old text so that the first
        // key replaces it. Empty text sends no keys, hence the Delete.
        QTest::keyClick(m_shell.window(), Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(m_shell.window(), Qt::Key_Delete);
        else
            m_shell.type(text);
        // Reads the field back, so text that was refused or altered on the way in counts as a
        // failure.
        return field(name) == text;
    }
    // Waits for the dialog (or sheet) showing `text` and closes it with `button`.
    bool answer(const QString &text, const QString &button) const {
        // Only the button is waited for; the text must already be there once the button shows.
        if (!m_shell.waitForVisible(button) || !visibleText(m_shell.window(), text)) {
            qWarning().noquote() << "Diálogo ausente:" << text
                                 << "; na tela:" << visibleTexts(m_shell.window()).join(u" | "_qs);
            return false;
        }
        if (!m_shell.click({}, button))
            return false;
        // Returns only when the button is gone and the screen is idle, so the next click cannot
        // land on a dialog that is still closing.
        return QTest::qWaitFor([this, &button] {
            return screenIdle(m_shell.window()) && !visibleItem(m_shell.window(), button);
        });
    }
    // Reads storage rather than the screen; empty once the pairing is removed.
    std::optional<VinculacaoEntity> stored() const { return await(m_shell.pairing().getFirst()); }

private slots:
    void initTestCase() {
        // The "+45" is there to be dropped: showsThePairing expects "Versão: 2.3.1".
        QCoreApplication::setApplicationVersion(u"2.3.1+45"_qs);
        QVERIFY(m_shell.start());
        await(m_shell.pairing().saveOrUpdate(cantinaComServidorLocal()));
        await(m_shell.router().navigate(u"/home/"_qs));
        QVERIFY(m_shell.click({}, u"botaoMenu"_qs));
        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"drawerItem_Configurações"_qs));
        QTRY_COMPARE(m_shell.router().path(), u"/home/configuracao/"_qs);
        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"fecharDrawer"_qs));
        // The drawer is still found after closing, so its width reaching zero is what tells that
        // it is shut.
        QTRY_COMPARE(visibleItem(m_shell.window(), u"homeDrawer"_qs)->width(), 0.0);
    }

    void showsThePairing() {
        QVERIFY(m_shell.waitForVisible(u"formulario"_qs));
        // The first comparison polls, which leaves time for the values to arrive after the form
        // shows.
        QTRY_COMPARE(field(u"servidor"_qs), u"192.168.0.10"_qs);
        QCOMPARE(field(u"porta"_qs), u"8080"_qs);
        // The text keeps clear of the field's rounded corners.
        for (const QString &name : {u"servidor"_qs, u"porta"_qs}) {
            QQuickItem *input = visibleItem(m_shell.window(), name);
            QVERIFY(
                input->property("leftPadding").toReal() >=
                input->property("background").value<QQuickItem *>()->property("radius").toReal());
        }
        QCOMPARE(visibleItem(m_shell.window(), u"banner"_qs)->property("text").toString(),
                 u"Conectado ao Loja Teste"_qs);
        QCOMPARE(visibleItem(m_shell.window(), u"versao"_qs)->property("text").toString(),
                 u"Versão: 2.3.1"_qs);
        // Inside the home frame the title bar opens the drawer; there is no way back.
        QVERIFY(visibleItem(m_shell.window(), u"abrirMenu"_qs));
        QVERIFY(!visibleItem(m_shell.window(), u"voltar"_qs));
        QVERIFY(m_shell.keepPicture(u"configuracao"_qs));
    }

    void editingMarksUnsavedChanges() {
        QVERIFY(home());
        QCOMPARE(home()->formChanged(), false);
        QVERIFY(type(u"porta"_qs, u"9090"_qs));
        QCOMPARE(home()->formChanged(), true);
        // Typed, not saved.
        QCOMPARE(stored()->dadosAplicativo.porta, std::optional(u"8080"_qs));
    }

    void testsTheTypedValues() {
        // The port typed by the previous slot, 9090, is still unsaved here. Testing the connection
        // must not count as saving, so the mark stays set.
        QVERIFY(m_shell.click(u"configuracaoPage"_qs, u"testarConexao"_qs));
        QVERIFY(answer(u"Conexão realizada com sucesso."_qs, u"okButton"_qs));
        QCOMPARE(home()->formChanged(), true);
    }

    void emptyFieldIsNotSaved() {
        QVERIFY(type(u"servidor"_qs, QString()));
        QVERIFY(m_shell.click(u"configuracaoPage"_qs, u"salvar"_qs));
        QTRY_VERIFY(visibleItem(m_shell.window(), u"servidorErro"_qs));
        QCOMPARE(visibleItem(m_shell.window(), u"servidorErro"_qs)->property("text").toString(),
                 u"* Campo obrigatório"_qs);
        // Only the empty field is marked; the port still holds 9090.
        QVERIFY(!visibleItem(m_shell.window(), u"portaErro"_qs));
        QVERIFY(!visibleItem(m_shell.window(), u"okButton"_qs)); // no dialog: nothing was tried
        QCOMPARE(stored()->dadosAplicativo.host, std::optional(u"192.168.0.10"_qs));
        // Leaves a valid server for the next slot to save.
        QVERIFY(type(u"servidor"_qs, u"10.0.0.5"_qs));
    }

    void saveStoresAndClearsTheMark() {
        QVERIFY(m_shell.click(u"configuracaoPage"_qs, u"salvar"_qs));
        QVERIFY(answer(u"Configurações salvas com sucesso."_qs, u"okButton"_qs));
        QCOMPARE(home()->formChanged(), false);
        QVERIFY(!visibleItem(m_shell.window(), u"servidorErro"_qs));
        QCOMPARE(stored()->dadosAplicativo.host, std::optional(u"10.0.0.5"_qs));
        QCOMPARE(stored()->dadosAplicativo.porta, std::optional(u"9090"_qs));
    }

    // In this order: each row but the last leaves the screen as it was.
    void unpairing_data() {
        // An empty removeFailure lets the deletion succeed, and an empty error means no second
        // dialog is expected.
        QTest::addColumn<QString>("removeFailure");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("error"); // the "Ops!" text, as shown
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("stillPaired");
        QTest::newRow("declined") << QString() << u"cancelButton"_qs << QString()
                                  << u"/home/configuracao/"_qs << true;
        QTest::newRow("deletion fails")
            << u"Banco de dados bloqueado."_qs << u"confirmButton"_qs
            << u"Não foi possível desvincular o aplicativo.\nErro: Banco de dados bloqueado."_qs
            << u"/home/configuracao/"_qs << true;
        QTest::newRow("confirmed")
            << QString() << u"confirmButton"_qs << QString() << u"/"_qs << false;
    }
    void unpairing() {
        QFETCH(QString, removeFailure);
        QFETCH(QString, button);
        QFETCH(QString, error);
        QFETCH(QString, path);
        QFETCH(bool, stillPaired);
        if (!removeFailure.isEmpty())
            m_shell.pairing().removeFailure = removeFailure;
        // Runs on an early return as well, so a failed check in one row does not leave the
        // deletion failing for the next.
        const auto healed = qScopeGuard([this] { m_shell.pairing().removeFailure.reset(); });

        QVERIFY(m_shell.click(u"configuracaoPage"_qs, u"desvincular"_qs));
        QVERIFY(answer(u"Deseja desvincular o aplicativo?"_qs, button));
        // The error comes as a second dialog after the question has closed, and must be dismissed
        // before the next row can click the page again.
        if (!error.isEmpty()) {
            QVERIFY(m_shell.waitForVisible(u"okButton"_qs));
            QVERIFY(visibleText(m_shell.window(), u"Ops!"_qs));
            QVERIFY(answer(error, u"okButton"_qs));
        }
        QTRY_COMPARE(m_shell.router().path(), path);
        QCOMPARE(stored().has_value(), stillPaired);
    }
};

QTEST_MAIN(TstConfiguracaoPage)
#include "tst_configuracao_page.moc"
