/*
 * Runs the real application inside a benchmark and gives the benchmark its window, its cards and
 * its running costs. executar() keeps two callbacks in file-level state and registers a routine
 * that Qt calls while the application object is constructed; that routine installs the frame
 * observer, runs the first callback and queues the second for the event loop. prepararTela() must
 * come before executar(), because Qt reads the platform and rendering variables at start-up. The
 * card helpers start from the item named "quadro" and read its QML properties by name, so renaming
 * one there makes them return empty results.
 */
#include "quadro_medido.h"

#include "app/app_startup.h"
#include "app/modules/pedido/item/item_pedido_store.h"
#include "app/modules/pedido/models/pedidos_filtrados_model.h"
#include "app/modules/pedido/stores/pedido_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

namespace QuadroMedido {
namespace {
// File-level because qAddPreRoutine accepts only a plain function without arguments, so
// aoCriarAplicacao() has no other way to receive them.
std::function<void()> g_antes;
std::function<int(QQuickWindow *)> g_cenario;
qint64 g_primeiroQuadro = 0;
pid_t g_xvfb = 0;

// The test matters: kill() with 0 would signal the whole process group, and with -1, the result of
// a failed fork, every process it may reach.
void pararXvfb() {
    if (g_xvfb > 0)
        ::kill(g_xvfb, SIGTERM);
}

// Hooks the first window as soon as it exists, to catch its very first frame.
class Observador final : public QObject {
public:
    using QObject::QObject;
    // Installed on the application object, so it sees events of other objects before they do;
    // returning false lets them all through.
    bool eventFilter(QObject *objeto, QEvent *) override {
        if (!m_ligado) {
            if (auto *janela = qobject_cast<QQuickWindow *>(objeto)) {
                m_ligado = true;
                // A direct connection takes the time inside the signal itself, not when a queued
                // call gets its turn.
                connect(
                    janela, &QQuickWindow::frameSwapped, this,
                    [] {
                        if (!g_primeiroQuadro)
                            g_primeiroQuadro = agoraNs();
                    },
                    Qt::DirectConnection);
            }
        }
        return false;
    }

private:
    bool m_ligado = false;
};

void aoCriarAplicacao() {
    qApp->installEventFilter(new Observador(qApp));
    if (g_antes)
        g_antes();
    // The zero timer fires only once the event loop runs, so the start-up code must have created
    // its window by then; with no QQuickWindow the program ends with code 1.
    QTimer::singleShot(0, qApp, [] {
        QQuickWindow *janela = nullptr;
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if ((janela = qobject_cast<QQuickWindow *>(w)))
                break;
        const int codigo = janela ? g_cenario(janela) : 1;
        QCoreApplication::exit(codigo);
    });
}

// Depth-first over visual children, which also reaches items created by QML delegates. The caller
// passes achado as null; once set, it stops the remaining siblings too.
void procurar(QQuickItem *item, const QString &nome, QQuickItem *&achado) {
    if (achado || !item)
        return;
    if (item->objectName() == nome) {
        achado = item;
        return;
    }
    for (QQuickItem *filho : item->childItems())
        procurar(filho, nome, achado);
}

} // namespace

qint64 agoraNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void prepararTela() {
    // The basic loop renders on the GUI thread, so the frame handlers here can write plain
    // variables without locks.
    qputenv("QSG_RENDER_LOOP", "basic");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return;
    }
    // Starting from the process id keeps parallel runs apart: pid 1500 starts at 140 + 100 = 240,
    // then moves up past numbers whose socket or lock file exists.
    int numero = 140 + int(::getpid() % 700);
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(numero)) ||
           QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(numero)))
        ++numero;
    const QByteArray tela = ":" + QByteArray::number(numero);
    g_xvfb = ::fork();
    // In the child, execlp returns only on failure, and _exit then leaves without running the
    // parent's exit handlers.
    if (g_xvfb == 0) {
        std::freopen("/dev/null", "w", stderr);
        ::execlp("Xvfb", "Xvfb", tela.constData(), "-screen", "0", "1920x1080x24", "-nolisten",
                 "tcp", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    std::atexit(pararXvfb);
    // Waits up to 100 x 50 ms = 5 s for the socket, since the xcb plugin connects as the
    // application starts.
    for (int vez = 0; vez < 100; ++vez) {
        if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(numero)))
            break;
        QThread::msleep(50);
    }
    qputenv("DISPLAY", tela);
    qputenv("QT_QPA_PLATFORM", "xcb");
}

int executar(int argc, char *argv[], const QString &pasta, std::function<void()> antes,
             std::function<int(QQuickWindow *)> cenario) {
    g_antes = std::move(antes);
    g_cenario = std::move(cenario);
    QDir(pasta).mkpath(QStringLiteral("logs"));
    const QString anterior = QDir::currentPath();
    QDir::setCurrent(pasta);
    qAddPreRoutine(aoCriarAplicacao);
    const int codigo = AppStartup::run(argc, argv);
    QDir::setCurrent(anterior);
    return codigo;
}

qint64 primeiroQuadro() {
    return g_primeiroQuadro;
}

QQuickItem *item(QQuickWindow *janela, const QString &objectName) {
    QQuickItem *achado = nullptr;
    procurar(janela->contentItem(), objectName, achado);
    return achado;
}

QQuickItem *quadro(QQuickWindow *janela) {
    return item(janela, QStringLiteral("quadro"));
}

PedidosFiltradosModel *modelo(QQuickWindow *janela) {
    QQuickItem *lista = quadro(janela);
    return lista
               ? qobject_cast<PedidosFiltradosModel *>(lista->property("model").value<QObject *>())
               : nullptr;
}

int cartoes(QQuickWindow *janela) {
    const PedidosFiltradosModel *m = modelo(janela);
    return m ? m->count() : -1;
}

QList<PedidoStore *> cartoesVisiveis(QQuickWindow *janela) {
    QQuickItem *lista = quadro(janela);
    if (!lista)
        return {};
    auto *conteudo = lista->property("contentItem").value<QQuickItem *>();
    QList<std::pair<qreal, PedidoStore *>> achados;
    for (QQuickItem *cartao : conteudo ? conteudo->childItems() : QList<QQuickItem *>()) {
        auto *pedido = cartao->property("pedido").value<PedidoStore *>();
        if (!pedido || !cartao->isVisible())
            continue;
        // Card area in the list's own coordinates, so scrolling is accounted for. A partly visible
        // card counts: one spanning -50 to 150 is kept, one ending exactly at 0 is not.
        const QRectF area = cartao->mapRectToItem(lista, cartao->boundingRect());
        if (area.right() > 0 && area.left() < lista->width())
            achados.append({area.left(), pedido});
    }
    // Child order says nothing about position on screen, hence the sort by left edge.
    std::sort(achados.begin(), achados.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<PedidoStore *> resultado;
    for (const auto &[x, pedido] : achados)
        resultado << pedido;
    return resultado;
}

QList<std::pair<PedidoStore *, QQuickItem *>> cartoesCriados(QQuickWindow *janela) {
    QQuickItem *lista = quadro(janela);
    auto *conteudo = lista ? lista->property("contentItem").value<QQuickItem *>() : nullptr;
    QList<std::pair<PedidoStore *, QQuickItem *>> resultado;
    for (QQuickItem *cartao : conteudo ? conteudo->childItems() : QList<QQuickItem *>()) {
        if (auto *pedido = cartao->property("pedido").value<PedidoStore *>())
            resultado.append({pedido, cartao});
    }
    return resultado;
}

PedidoStore *pedido(QQuickWindow *janela, const QString &externalId) {
    const PedidosFiltradosModel *m = modelo(janela);
    // Walks model rows instead of card items, so an order whose card has not been created is still
    // found.
    for (int linha = 0; m && linha < m->count(); ++linha)
        if (PedidoStore *p = m->get(linha); p && p->externalId() == externalId)
            return p;
    return nullptr;
}

QString assinatura(const PedidoStore *pedido) {
    QString texto;
    for (const ItemPedidoStore *item : pedido->itens())
        texto += QString::number(item->status().value());
    // Sorting makes item order irrelevant: statuses 2, 0, 1 give "012".
    std::sort(texto.begin(), texto.end());
    return texto;
}

// Requests no repaint itself: pronto is tested only after a frame is swapped, so a window that
// draws nothing yields -1 even if the condition already holds.
qint64 aguardarQuadro(QQuickWindow *janela, const std::function<bool()> &pronto, int limiteMs,
                      qint64 *inicio) {
    QEventLoop loop;
    qint64 quando = -1;
    qint64 comeco = 0;
    // Overwritten at each frame, so when pronto succeeds it holds the start of that same frame.
    const QMetaObject::Connection preparo = QObject::connect(
        janela, &QQuickWindow::afterAnimating, &loop, [&] { comeco = agoraNs(); },
        Qt::DirectConnection);
    const QMetaObject::Connection ligacao = QObject::connect(
        janela, &QQuickWindow::frameSwapped, &loop,
        [&] {
            if (quando < 0 && pronto()) {
                quando = agoraNs();
                loop.quit();
            }
        },
        Qt::DirectConnection);
    // With the loop as context, a timeout still pending on return is dropped along with it.
    QTimer::singleShot(limiteMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(ligacao);
    QObject::disconnect(preparo);
    if (inicio)
        *inicio = comeco;
    return quando;
}

bool aguardar(const std::function<bool()> &pronto, int limiteMs) {
    const qint64 fim = agoraNs() + qint64(limiteMs) * 1000000;
    while (!pronto()) {
        if (agoraNs() > fim)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents returns at once when nothing is pending; without this pause the wait would
        // spin and inflate cpuSegundos().
        QThread::usleep(500);
    }
    return true;
}

void esperar(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

qint64 rssKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campos = statm.readAll().split(' ');
    // The second field counts resident pages: 2560 pages of 4096 bytes give 10240 KiB.
    return campos.size() > 1 ? campos[1].toLongLong() * ::sysconf(_SC_PAGESIZE) / 1024 : 0;
}

// Counted from process start, so the cost of a step is the difference between two calls.
double cpuSegundos() {
    rusage uso{};
    ::getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
           double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

qint64 despertares() {
    rusage uso{};
    ::getrusage(RUSAGE_SELF, &uso);
    return uso.ru_nvcsw;
}

} // namespace QuadroMedido
