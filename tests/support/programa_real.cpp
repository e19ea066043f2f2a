#include "programa_real.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

ProgramaReal::ProgramaReal(Opcoes opcoes) : m_processo(std::make_unique<QProcess>()) {
    QProcessEnvironment ambiente = opcoes.ambiente;
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The offscreen platform has no OpenGL.
    ambiente.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    ambiente.insert(QStringLiteral("QT_PLUGIN_PATH"), opcoes.plugins);
    ambiente.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("tavrikroteiro"));
    ambiente.insert(QStringLiteral("TAVRIK_TEST_RUN"), QStringLiteral("1"));
    // In the sanitizer build the program's own leaks at exit are not these tests' business (a
    // leak report would change its exit code); memory errors still end it with a report.
    const QString asan = ambiente.value(QStringLiteral("ASAN_OPTIONS"));
    ambiente.insert(QStringLiteral("ASAN_OPTIONS"),
                    asan + (asan.isEmpty() ? QString() : QStringLiteral(":")) +
                        QStringLiteral("detect_leaks=0"));
    m_processo->setProcessEnvironment(ambiente);
    m_processo->setWorkingDirectory(opcoes.diretorio);
    if (opcoes.noFilho)
        m_processo->setChildProcessModifier(opcoes.noFilho);
    QObject::connect(m_processo.get(), &QProcess::readyReadStandardOutput, m_processo.get(),
                     [this] { m_saida += QString::fromUtf8(m_processo->readAllStandardOutput()); });
    QObject::connect(m_processo.get(), &QProcess::readyReadStandardError, m_processo.get(),
                     [this] { m_erros += QString::fromUtf8(m_processo->readAllStandardError()); });
    m_processo->start(opcoes.programa, opcoes.argumentos);
    m_processo->waitForStarted();
}

ProgramaReal::~ProgramaReal() {
    matar();
    if (!QTest::currentTestFailed())
        return;
    QFile arquivo(arquivoDeFalha());
    if (arquivo.open(QIODevice::WriteOnly | QIODevice::Append))
        arquivo.write(QStringLiteral("=== %1\n--- saída:\n%2\n--- erros:\n%3\n")
                          .arg(QString::fromUtf8(QTest::currentTestFunction()) + u' ' +
                                   QString::fromUtf8(QTest::currentDataTag()),
                               m_saida, m_erros)
                          .toUtf8());
}

bool ProgramaReal::rodando() const {
    return m_processo->state() != QProcess::NotRunning;
}

QString ProgramaReal::tudo() const {
    // Failure messages are cut short: the whole output goes beside the test when it failed.
    return QStringLiteral("(no fim; inteiro em %1)\n--- saída:\n%2\n--- erros:\n%3")
        .arg(arquivoDeFalha(), m_saida.right(300), m_erros.right(700));
}

QString ProgramaReal::arquivoDeFalha() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/programa_real.log");
}

bool ProgramaReal::esperar(const QString &texto, int ms) {
    const auto achou = [&] { return m_erros.contains(texto) || m_saida.contains(texto); };
    (void)QTest::qWaitFor([&] { return achou() || !rodando(); }, ms);
    // What came with the end is read too.
    m_saida += QString::fromUtf8(m_processo->readAllStandardOutput());
    m_erros += QString::fromUtf8(m_processo->readAllStandardError());
    return achou();
}

QString ProgramaReal::comando(const QString &linha, int ms) {
    if (!rodando())
        return QStringLiteral("o programa não está rodando");
    m_processo->write(linha.toUtf8() + '\n');
    const QString prefixo = QStringLiteral("roteiro: ");
    QString resposta;
    (void)QTest::qWaitFor(
        [&] {
            // Answers come in order, one line each; the next one after those already read.
            const QStringList linhas = m_saida.split(u'\n');
            qsizetype vistas = 0;
            for (const QString &l : linhas) {
                if (!l.startsWith(prefixo) || !m_saida.contains(l + u'\n'))
                    continue;
                if (vistas++ == m_respostasLidas) {
                    resposta = l.mid(prefixo.size());
                    return true;
                }
            }
            return !rodando();
        },
        ms);
    if (resposta.isEmpty())
        return QStringLiteral("sem resposta a \"") + linha + QStringLiteral("\"");
    ++m_respostasLidas;
    return resposta;
}

QStringList ProgramaReal::textos() {
    const QString resposta = comando(QStringLiteral("textos"));
    if (!resposta.startsWith(u"textos "))
        return {resposta};
    QStringList textos;
    for (const QJsonValue &texto : QJsonDocument::fromJson(resposta.mid(7).toUtf8()).array())
        textos << texto.toString();
    return textos;
}

int ProgramaReal::esperarFim(int ms) {
    (void)QTest::qWaitFor([&] { return !rodando(); }, ms);
    if (rodando())
        return -1;
    m_saida += QString::fromUtf8(m_processo->readAllStandardOutput());
    m_erros += QString::fromUtf8(m_processo->readAllStandardError());
    return m_processo->exitStatus() == QProcess::NormalExit ? m_processo->exitCode() : -1;
}

void ProgramaReal::matar() {
    if (!rodando())
        return;
    m_processo->kill();
    m_processo->waitForFinished();
    m_saida += QString::fromUtf8(m_processo->readAllStandardOutput());
    m_erros += QString::fromUtf8(m_processo->readAllStandardError());
}
