/*
 * Puts a layer between SQLite and the system's VFS that numbers the changes made to the disk and
 * can make them fail on demand. Writes, truncates, syncs and deletes pass through one function
 * that counts and reports them and can kill the process; the other calls are simply forwarded.
 * Writes are also charged against a budget of free space. Configuration and count are globals
 * shared by the files opened through this VFS, so it must be installed before the databases under
 * test are opened, and configuring again restarts the count.
 */
#include "disco_simulado.h"

#include <QFileInfo>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace {
// Null until instalar() runs, which also makes it the mark that the VFS is already registered.
sqlite3_vfs *g_sistema = nullptr;
sqlite3_vfs g_vfs;
DiscoSimulado::Config g_config;
int g_mudancas = 0;

// Our file, with the system's file right behind it in the same allocation.
struct Arquivo {
    // Must stay the first member: SQLite only knows the sqlite3_file pointer, and the casts back
    // to Arquivo rely on both having the same address.
    sqlite3_file base;
    sqlite3_file *real;
    char nome[128];
};

sqlite3_file *real(sqlite3_file *arquivo) {
    return reinterpret_cast<Arquivo *>(arquivo)->real;
}

// Runs before the operation is forwarded, so a kill at change 3 leaves changes 1 and 2 handed to
// the system and the third not begun. Numbers start at 1, so a matarAntesDa of 0 matches nothing.
// The callback also hears of the change that kills.
void mudar(const char *tipo, const char *arquivo) {
    const DiscoSimulado::Mudanca mudanca{++g_mudancas, QByteArray(tipo), QByteArray(arquivo)};
    if (g_config.aoMudar)
        g_config.aoMudar(mudanca);
    if (mudanca.numero == g_config.matarAntesDa) {
        // SIGKILL can't be caught and runs no exit handlers, so output still buffered would be
        // lost.
        std::fflush(stdout);
        std::fflush(stderr);
        std::raise(SIGKILL);
    }
}

int fechar(sqlite3_file *f) {
    return real(f)->pMethods->xClose(real(f));
}
int ler(sqlite3_file *f, void *dados, int quantos, sqlite3_int64 onde) {
    return real(f)->pMethods->xRead(real(f), dados, quantos, onde);
}
int escrever(sqlite3_file *f, const void *dados, int quantos, sqlite3_int64 onde) {
    mudar("write", reinterpret_cast<Arquivo *>(f)->nome);
    sqlite3_file *r = real(f);
    // A negative espacoLivre means no limit.
    if (g_config.espacoLivre < 0)
        return r->pMethods->xWrite(r, dados, quantos, onde);
    sqlite3_int64 tamanho = 0;
    if (const int rc = r->pMethods->xFileSize(r, &tamanho); rc != SQLITE_OK)
        return rc;
    // Only growth past the current end costs space. In a 4096-byte file, writing 4096 bytes at 0
    // costs nothing, while writing them at 4096 costs 4096.
    const sqlite3_int64 cresce = std::max<sqlite3_int64>(0, onde + quantos - tamanho);
    if (cresce <= g_config.espacoLivre) {
        g_config.espacoLivre -= cresce;
        return r->pMethods->xWrite(r, dados, quantos, onde);
    }
    // The disk fills up inside this write: what fits is written, the rest is refused.
    const sqlite3_int64 cabe = tamanho + g_config.espacoLivre - onde;
    // With 1000 bytes free, that second write gives cabe = 4096 + 1000 - 4096 = 1000. A write
    // starting further beyond the end can give a negative cabe, and then nothing is written. From
    // here on growing writes are refused, but overwriting in place still works.
    g_config.espacoLivre = 0;
    if (cabe > 0)
        r->pMethods->xWrite(r, dados, int(cabe), onde);
    return SQLITE_FULL;
}
int truncar(sqlite3_file *f, sqlite3_int64 tamanho) {
    mudar("truncate", reinterpret_cast<Arquivo *>(f)->nome);
    return real(f)->pMethods->xTruncate(real(f), tamanho);
}
int sincronizar(sqlite3_file *f, int flags) {
    mudar("sync", reinterpret_cast<Arquivo *>(f)->nome);
    return real(f)->pMethods->xSync(real(f), flags);
}
int tamanho(sqlite3_file *f, sqlite3_int64 *tamanho) {
    return real(f)->pMethods->xFileSize(real(f), tamanho);
}
int travar(sqlite3_file *f, int nivel) {
    return real(f)->pMethods->xLock(real(f), nivel);
}
int destravar(sqlite3_file *f, int nivel) {
    return real(f)->pMethods->xUnlock(real(f), nivel);
}
int reservado(sqlite3_file *f, int *resultado) {
    return real(f)->pMethods->xCheckReservedLock(real(f), resultado);
}
int controle(sqlite3_file *f, int operacao, void *argumento) {
    return real(f)->pMethods->xFileControl(real(f), operacao, argumento);
}
int setor(sqlite3_file *f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int caracteristicas(sqlite3_file *f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
// Shared memory and memory mapping exist from version 2 and 3 of the methods on; the system's
// files have them, but check.
int shmMap(sqlite3_file *f, int regiao, int tamanho, int estender, void volatile **p) {
    if (real(f)->pMethods->iVersion < 2)
        return SQLITE_IOERR;
    return real(f)->pMethods->xShmMap(real(f), regiao, tamanho, estender, p);
}
int shmLock(sqlite3_file *f, int inicio, int n, int flags) {
    if (real(f)->pMethods->iVersion < 2)
        return SQLITE_IOERR;
    return real(f)->pMethods->xShmLock(real(f), inicio, n, flags);
}
void shmBarrier(sqlite3_file *f) {
    if (real(f)->pMethods->iVersion >= 2)
        real(f)->pMethods->xShmBarrier(real(f));
}
int shmUnmap(sqlite3_file *f, int apagar) {
    // Without shared memory nothing was ever mapped, so there is nothing to undo and this
    // succeeds, unlike mapping or locking.
    if (real(f)->pMethods->iVersion < 2)
        return SQLITE_OK;
    return real(f)->pMethods->xShmUnmap(real(f), apagar);
}
int buscar(sqlite3_file *f, sqlite3_int64 onde, int quantos, void **p) {
    *p = nullptr;
    // Success with a null pointer tells SQLite that no mapping is available, and it reads through
    // xRead instead.
    if (real(f)->pMethods->iVersion < 3)
        return SQLITE_OK;
    return real(f)->pMethods->xFetch(real(f), onde, quantos, p);
}
int soltar(sqlite3_file *f, sqlite3_int64 onde, void *p) {
    if (real(f)->pMethods->iVersion < 3)
        return SQLITE_OK;
    return real(f)->pMethods->xUnfetch(real(f), onde, p);
}

// Positional, so the order must follow sqlite3_io_methods. It declares version 3 whatever the
// system's file offers, which is why the later methods test iVersion themselves.
const sqlite3_io_methods g_metodos = {
    3,       fechar,     ler,       escrever, truncar, sincronizar,     tamanho,
    travar,  destravar,  reservado, controle, setor,   caracteristicas, shmMap,
    shmLock, shmBarrier, shmUnmap,  buscar,   soltar,
};

// SQLite allocates szOsFile bytes for `f`: Arquivo takes the front and the system's file the rest.
int abrir(sqlite3_vfs *, sqlite3_filename nome, sqlite3_file *f, int flags, int *saida) {
    auto *arquivo = reinterpret_cast<Arquivo *>(f);
    arquivo->base.pMethods = nullptr;
    arquivo->real = reinterpret_cast<sqlite3_file *>(arquivo + 1);
    // Temporary files come with a null name. For the others only the file name is kept, without
    // its folder, and qstrncpy cuts it to 127 bytes plus the terminator.
    const QByteArray base = nome ? QFileInfo(QString::fromLocal8Bit(nome)).fileName().toLocal8Bit()
                                 : QByteArrayLiteral("(temporário)");
    qstrncpy(arquivo->nome, base.constData(), sizeof(arquivo->nome));
    const int rc = g_sistema->xOpen(g_sistema, nome, arquivo->real, flags, saida);
    // SQLite calls xClose only on a file whose methods are set.
    if (arquivo->real->pMethods)
        arquivo->base.pMethods = &g_metodos;
    return rc;
}
int apagar(sqlite3_vfs *, const char *nome, int sincronizarPasta) {
    mudar("delete", QFileInfo(QString::fromLocal8Bit(nome)).fileName().toLocal8Bit().constData());
    return g_sistema->xDelete(g_sistema, nome, sincronizarPasta);
}
// From here on calls are forwarded uncounted, with g_sistema in place of the received VFS, since
// the system's methods expect their own.
int acesso(sqlite3_vfs *, const char *nome, int flags, int *resultado) {
    return g_sistema->xAccess(g_sistema, nome, flags, resultado);
}
int caminho(sqlite3_vfs *, const char *nome, int tamanho, char *saida) {
    return g_sistema->xFullPathname(g_sistema, nome, tamanho, saida);
}
void *dlAbrir(sqlite3_vfs *, const char *nome) {
    return g_sistema->xDlOpen(g_sistema, nome);
}
void dlErro(sqlite3_vfs *, int tamanho, char *saida) {
    g_sistema->xDlError(g_sistema, tamanho, saida);
}
void (*dlSimbolo(sqlite3_vfs *, void *biblioteca, const char *simbolo))(void) {
    return g_sistema->xDlSym(g_sistema, biblioteca, simbolo);
}
void dlFechar(sqlite3_vfs *, void *biblioteca) {
    g_sistema->xDlClose(g_sistema, biblioteca);
}
int aleatorio(sqlite3_vfs *, int tamanho, char *saida) {
    return g_sistema->xRandomness(g_sistema, tamanho, saida);
}
int dormir(sqlite3_vfs *, int microssegundos) {
    return g_sistema->xSleep(g_sistema, microssegundos);
}
int agora(sqlite3_vfs *, double *dia) {
    return g_sistema->xCurrentTime(g_sistema, dia);
}
int ultimoErro(sqlite3_vfs *, int tamanho, char *saida) {
    return g_sistema->xGetLastError(g_sistema, tamanho, saida);
}
int agora64(sqlite3_vfs *, sqlite3_int64 *ms) {
    return g_sistema->xCurrentTimeInt64(g_sistema, ms);
}
int trocarChamada(sqlite3_vfs *, const char *nome, sqlite3_syscall_ptr chamada) {
    return g_sistema->xSetSystemCall(g_sistema, nome, chamada);
}
sqlite3_syscall_ptr chamada(sqlite3_vfs *, const char *nome) {
    return g_sistema->xGetSystemCall(g_sistema, nome);
}
const char *proximaChamada(sqlite3_vfs *, const char *nome) {
    return g_sistema->xNextSystemCall(g_sistema, nome);
}
} // namespace

void DiscoSimulado::instalar() {
    // A second pass would find this VFS as the default and forward its calls to itself without
    // end.
    if (g_sistema)
        return;
    sqlite3_initialize();
    g_sistema = sqlite3_vfs_find(nullptr);
    std::memset(&g_vfs, 0, sizeof(g_vfs));
    g_vfs.iVersion = 3;
    // Room for both halves of the allocation that abrir() splits.
    g_vfs.szOsFile = int(sizeof(Arquivo)) + g_sistema->szOsFile;
    g_vfs.mxPathname = g_sistema->mxPathname;
    g_vfs.zName = "disco_simulado";
    g_vfs.xOpen = abrir;
    g_vfs.xDelete = apagar;
    g_vfs.xAccess = acesso;
    g_vfs.xFullPathname = caminho;
    g_vfs.xDlOpen = dlAbrir;
    g_vfs.xDlError = dlErro;
    g_vfs.xDlSym = dlSimbolo;
    g_vfs.xDlClose = dlFechar;
    g_vfs.xRandomness = aleatorio;
    g_vfs.xSleep = dormir;
    g_vfs.xCurrentTime = agora;
    g_vfs.xGetLastError = ultimoErro;
    g_vfs.xCurrentTimeInt64 = agora64;
    g_vfs.xSetSystemCall = trocarChamada;
    g_vfs.xGetSystemCall = chamada;
    g_vfs.xNextSystemCall = proximaChamada;
    // The 1 makes it the default, so databases opened without naming a VFS use it. SQLite keeps
    // the pointer, hence the static g_vfs.
    sqlite3_vfs_register(&g_vfs, 1);
}

void DiscoSimulado::configurar(Config config) {
    // Writes use up espacoLivre inside this copy, so a new call also renews the budget.
    g_config = std::move(config);
    g_mudancas = 0;
}

// Includes writes refused for lack of space, as they are counted before the space is checked.
int DiscoSimulado::mudancas() {
    return g_mudancas;
}
