#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The real program as a process in its own working directory, with a person at its screen: the
// input plugin of roteiro_plugin.cpp is loaded into it and takes commands on its standard input.
// Standard output and standard error are kept apart and whole. Every wait runs the test's event
// loop, so servers living in the test keep answering.
class ProgramaReal {
public:
    struct Opcoes {
        QString programa;  // the executable
        QString plugins;   // the directory holding generic/ with the input plugin
        QString diretorio; // working directory
        QStringList argumentos;
        // The environment; the platform, the plugin and the test run are added to it.
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // Runs in the child between fork and exec (limits, user); async-signal-safe calls only.
        std::function<void()> noFilho;
    };

    explicit ProgramaReal(Opcoes opcoes);
    // Ends the program if it still runs.
    ~ProgramaReal();
    ProgramaReal(const ProgramaReal &) = delete;
    ProgramaReal &operator=(const ProgramaReal &) = delete;

    // Waits until standard error or output holds `texto`; false when the program ended first or
    // the time ran out.
    bool esperar(const QString &texto, int ms = 60000);
    // Sends one command to the plugin and returns its answer without "roteiro: " ("ok ...",
    // "falhou ...", "textos [...]"), or why none came.
    QString comando(const QString &linha, int ms = 60000);
    // Visible texts of the window, through the plugin.
    QStringList textos();
    // Waits for the end; the exit code, or -1 when it did not end in time or crashed.
    int esperarFim(int ms = 60000);
    // SIGKILL, and waits for it to be gone.
    void matar();

    bool rodando() const;
    QString saida() const { return m_saida; }
    QString erros() const { return m_erros; }
    // The end of both, for failure messages; when the test fails, the whole of both is appended
    // to arquivoDeFalha() as the program goes.
    QString tudo() const;
    static QString arquivoDeFalha();

private:
    std::unique_ptr<QProcess> m_processo;
    QString m_saida;
    QString m_erros;
    qsizetype m_respostasLidas = 0;
};
