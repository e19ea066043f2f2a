#pragma once

// The real program run inside a benchmark: the same start-up, screens and order source as the
// installed one, on a display of its own (Xvfb, software rendering) unless one is set, with the
// means to watch what it draws and what it costs.

#include <QList>
#include <QString>
#include <functional>
#include <utility>

class PedidoStore;
class PedidosFiltradosModel;
class QQuickItem;
class QQuickWindow;

namespace QuadroMedido {

// Nanoseconds on the system's monotonic clock, comparable between processes.
qint64 agoraNs();

// A display for the program: Xvfb on a free display number when DISPLAY is not set, stopped when
// this process ends; software rendering on the GUI thread, as on a kitchen's small computer.
void prepararTela();

// Runs the program with the working directory `pasta` (its local database, with the pairing
// already stored, and its logs). `antes` runs as the application object is made, before any
// screen; `cenario` once the event loop runs, with the window; its return value ends the program
// and is returned.
int executar(int argc, char *argv[], const QString &pasta, std::function<void()> antes,
             std::function<int(QQuickWindow *)> cenario);

// When the window's first frame was shown (agoraNs()), 0 before.
qint64 primeiroQuadro();

// The item of the window with that objectName; null when there is none.
QQuickItem *item(QQuickWindow *janela, const QString &objectName);
// The board's list of cards and its model; null while the board is not on screen.
QQuickItem *quadro(QQuickWindow *janela);
PedidosFiltradosModel *modelo(QQuickWindow *janela);
// Cards on the board, or -1 while it is not on screen.
int cartoes(QQuickWindow *janela);
// The orders of the cards in view, left to right.
QList<PedidoStore *> cartoesVisiveis(QQuickWindow *janela);
// Every card the list holds now (in view or cached), with the order it shows.
QList<std::pair<PedidoStore *, QQuickItem *>> cartoesCriados(QQuickWindow *janela);
// The order of the board with that service, in view or not.
PedidoStore *pedido(QQuickWindow *janela, const QString &externalId);
// The items' statuses of an order, sorted: changes whenever an item's status does.
QString assinatura(const PedidoStore *pedido);

// Runs the event loop until a frame is shown after which `pronto` holds: that frame's time, or -1
// after `limiteMs`. `inicio`, when given, gets the moment that frame began (its polish).
qint64 aguardarQuadro(QQuickWindow *janela, const std::function<bool()> &pronto, int limiteMs,
                      qint64 *inicio = nullptr);
// Runs the event loop until `pronto` holds (looked at every few milliseconds) or `limiteMs` passes.
bool aguardar(const std::function<bool()> &pronto, int limiteMs);
// Runs the event loop for `ms`.
void esperar(int ms);

// This process: resident memory, CPU time of all threads, and the times its threads went to
// sleep and were woken (voluntary context switches, ended threads included).
qint64 rssKiB();
double cpuSegundos();
qint64 despertares();

} // namespace QuadroMedido
