#pragma once

#include <QByteArray>
#include <functional>

// SQLite's disk as the tests want it: a VFS over the system's, made SQLite's default, that sees
// every change SQLite makes to the disk (a write, a truncation, a sync, a deletion) and can
//   - end the process with SIGKILL just before the n-th change, as a power cut or a kill would
//     leave the files at that point (the data the system already holds survive a kill);
//   - run out of space: once the files have grown by `espacoLivre` bytes in all, a write that
//     would grow a file writes what still fits and fails with SQLITE_FULL, as the system's VFS
//     does on ENOSPC. Overwriting what a file already holds needs no space, as on a real disk.
// It needs no privilege and works the same for root and in any file system.
namespace DiscoSimulado {

struct Mudanca {
    int numero;         // 1 for the first change since configurar()
    QByteArray tipo;    // "write", "truncate", "sync" or "delete"
    QByteArray arquivo; // the file's name without its directory
};

struct Config {
    // SIGKILL just before this change; 0: never.
    int matarAntesDa = 0;
    // Bytes the files may still grow by; negative: no limit.
    qint64 espacoLivre = -1;
    // Told of every change before it is made (and before a kill).
    std::function<void(const Mudanca &)> aoMudar;
};

// Registers the VFS as SQLite's default; later calls do nothing. Connections opened before keep
// the VFS they were opened with.
void instalar();
// Starts counting anew under `config`.
void configurar(Config config);
// Changes made since configurar().
int mudancas();

} // namespace DiscoSimulado
