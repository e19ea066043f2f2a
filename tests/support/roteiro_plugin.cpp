// A person at the screen of the real program, for tests that run it as a process: an input
// plugin that Qt loads into the program when the environment names it
// (QT_PLUGIN_PATH=<dir holding generic/>, QT_QPA_GENERIC_PLUGINS=tavrikroteiro). The program
// itself is not changed. It reads one command per line on the program's standard input and
// answers each on standard output with one line "roteiro: ok <command>" or
// "roteiro: falhou <command>: <why>":
//
//   clicar <objectName>       clicks the middle of the first visible, enabled item of that name
//   clicar-texto <text>       clicks the middle of the first visible text that reads exactly so
//   digitar <text>            types the text into the item that has the focus
//   tecla Enter|Escape        presses that key
//   esperar <objectName>      waits until such an item is visible
//   esperar-texto <part>      waits until a visible text contains it
//   textos                    answers "roteiro: textos <JSON list of the visible texts>"
//   sair                      ends the program as closing its window would
//
// Every wait lasts until the screen is still (no page moving, no popup opening, nothing waiting
// to be laid out, the item where it was a moment before) and gives up after 30 seconds.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <QtQuickTest/quicktest.h>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {
QQuickItem *primeiroVisivel(QQuickItem *item, const std::function<bool(QQuickItem *)> &procurado) {
    if (!item->isVisible())
        return nullptr;
    if (procurado(item))
        return item;
    const auto filhos = item->childItems();
    for (QQuickItem *filho : filhos) {
        if (QQuickItem *achado = primeiroVisivel(filho, procurado))
            return achado;
    }
    return nullptr;
}

bool saidasParadas(const QQuickItem *item) {
    if (item->inherits("QQuickStackView") && item->property("busy").toBool())
        return false;
    const auto filhos = item->childItems();
    return std::all_of(filhos.begin(), filhos.end(), saidasParadas);
}

// Nothing moves: layouts placed, no page on its way, no popup half open.
bool telaParada(QQuickWindow *janela) {
    if (QQuickTest::qIsPolishScheduled(janela) || !saidasParadas(janela->contentItem()))
        return false;
    const auto objetos = janela->findChildren<QObject *>();
    if (std::any_of(objetos.begin(), objetos.end(), [](QObject *objeto) {
            return objeto->inherits("QQuickPopup") && objeto->property("visible").toBool() &&
                   !objeto->property("opened").toBool();
        }))
        return false;
    const auto camadas = janela->contentItem()->childItems();
    return std::all_of(camadas.begin(), camadas.end(), [](QQuickItem *camada) {
        if (!camada->inherits("QQuickOverlay"))
            return true;
        const auto mostrados = camada->childItems();
        return std::all_of(mostrados.begin(), mostrados.end(), [](QQuickItem *item) {
            return !item->isVisible() ||
                   (qFuzzyCompare(item->opacity(), 1.0) && qFuzzyCompare(item->scale(), 1.0));
        });
    });
}

QQuickWindow *janelaDoPrograma() {
    const auto janelas = QGuiApplication::topLevelWindows();
    for (QWindow *janela : janelas) {
        if (auto *quick = qobject_cast<QQuickWindow *>(janela); quick && quick->isExposed())
            return quick;
    }
    return nullptr;
}

QStringList textosVisiveis(QQuickWindow *janela) {
    QStringList textos;
    primeiroVisivel(janela->contentItem(), [&textos](QQuickItem *item) {
        if (item->inherits("QQuickText") || item->inherits("QQuickTextInput"))
            textos << item->property("text").toString();
        return false;
    });
    return textos;
}

void responder(const QString &linha) {
    std::fputs(qUtf8Printable(QStringLiteral("roteiro: ") + linha + u'\n'), stdout);
    std::fflush(stdout);
}

class Roteiro : public QObject {
public:
    Roteiro() {
        // Commands arrive while the program runs its own event loop.
        m_entrada = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_entrada, &QSocketNotifier::activated, this, &Roteiro::ler);
        m_passo.setInterval(50);
        connect(&m_passo, &QTimer::timeout, this, &Roteiro::tentar);
    }

private:
    void ler() {
        char bytes[4096];
        const ssize_t lidos = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (lidos <= 0) {
            m_entrada->setEnabled(false);
            return;
        }
        m_lido.append(bytes, lidos);
        qsizetype fim;
        while ((fim = m_lido.indexOf('\n')) >= 0) {
            m_fila << QString::fromUtf8(m_lido.left(fim)).trimmed();
            m_lido.remove(0, fim + 1);
        }
        if (!m_passo.isActive() && !m_fila.isEmpty())
            proximo();
    }

    void proximo() {
        if (m_fila.isEmpty()) {
            m_passo.stop();
            return;
        }
        m_comando = m_fila.takeFirst();
        m_visto = nullptr;
        m_prazo = QDeadlineTimer(30000);
        m_passo.start();
        tentar();
    }

    // One try of the current command; it stays current until it is done or its time is up.
    void tentar() {
        const QString verbo = m_comando.section(u' ', 0, 0);
        const QString argumento = m_comando.section(u' ', 1);
        QQuickWindow *janela = janelaDoPrograma();
        if (verbo == u"sair") {
            responder(QStringLiteral("ok ") + m_comando);
            m_passo.stop();
            QCoreApplication::quit();
            return;
        }
        if (!janela || !telaParada(janela)) {
            esperarOuDesistir(QStringLiteral("a tela não parou"));
            return;
        }
        if (verbo == u"clicar" || verbo == u"esperar") {
            QQuickItem *item = primeiroVisivel(janela->contentItem(), [&](QQuickItem *i) {
                return i->objectName() == argumento && i->isEnabled();
            });
            if (!item)
                return esperarOuDesistir(QStringLiteral("nenhum item visível com esse nome"));
            if (verbo == u"clicar" && !parado(item))
                return;
            if (verbo == u"clicar")
                clicar(janela, item);
        } else if (verbo == u"clicar-texto") {
            QQuickItem *item = primeiroVisivel(janela->contentItem(), [&](QQuickItem *i) {
                return i->inherits("QQuickText") && i->property("text").toString() == argumento;
            });
            if (!item)
                return esperarOuDesistir(QStringLiteral("nenhum texto visível assim"));
            if (!parado(item))
                return;
            clicar(janela, item);
        } else if (verbo == u"esperar-texto") {
            const QStringList textos = textosVisiveis(janela);
            if (std::none_of(textos.begin(), textos.end(),
                             [&](const QString &texto) { return texto.contains(argumento); }))
                return esperarOuDesistir(QStringLiteral("o texto não apareceu; visíveis: ") +
                                         textos.join(QStringLiteral(" | ")));
        } else if (verbo == u"digitar") {
            for (const QChar c : argumento)
                QTest::keyClick(janela, c.toLatin1());
        } else if (verbo == u"tecla") {
            QTest::keyClick(janela, argumento == u"Escape" ? Qt::Key_Escape : Qt::Key_Return);
        } else if (verbo == u"textos") {
            const QJsonArray textos = QJsonArray::fromStringList(textosVisiveis(janela));
            responder(QStringLiteral("textos ") +
                      QString::fromUtf8(QJsonDocument(textos).toJson(QJsonDocument::Compact)));
            proximo();
            return;
        } else {
            responder(QStringLiteral("falhou ") + m_comando + QStringLiteral(": desconhecido"));
            proximo();
            return;
        }
        responder(QStringLiteral("ok ") + m_comando);
        proximo();
    }

    void esperarOuDesistir(const QString &motivo) {
        if (!m_prazo.hasExpired())
            return;
        responder(QStringLiteral("falhou ") + m_comando + QStringLiteral(": ") + motivo);
        proximo();
    }

    static QPoint centro(QQuickItem *item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // The same item in the same place as at the try before: it is not on its way somewhere.
    bool parado(QQuickItem *item) {
        const bool igual = m_visto == item && m_vistoEm == centro(item);
        m_visto = item;
        m_vistoEm = centro(item);
        return igual;
    }

    static void clicar(QQuickWindow *janela, QQuickItem *item) {
        const QPoint centro = Roteiro::centro(item);
        QTest::mouseMove(janela, centro);
        QTest::mouseClick(janela, Qt::LeftButton, {}, centro);
    }

    QSocketNotifier *m_entrada;
    QByteArray m_lido;
    QStringList m_fila;
    QString m_comando;
    QDeadlineTimer m_prazo;
    QTimer m_passo;
    QPointer<QQuickItem> m_visto;
    QPoint m_vistoEm;
};
} // namespace

class RoteiroPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "roteiro_plugin.json")
public:
    QObject *create(const QString &, const QString &) override { return new Roteiro; }
};

#include "roteiro_plugin.moc"
