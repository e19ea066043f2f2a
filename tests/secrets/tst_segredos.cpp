#include "app/modules/vinculacao/vinculacao_repository_local.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "app/shared/database/local/database_local.h"
#include "cloud_order_simulator.h"
#include "cloud_test_server.h"
#include "programa_real.h"
#include "test_utils.h"

#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QUrl>

namespace {
// Recognisable secrets, with characters that every encoding below changes.
const QByteArray senhaBanco = QByteArrayLiteral("Qst#SenhaDoBanco@Ult/Secreta%42");
const QByteArray chaveNuvem = QByteArrayLiteral("ChaveDaNuvem+Secreta/Tavrik=9f8e7d6c5b");
const QByteArray chavePareamento = QByteArrayLiteral("ChaveDoPareamento+Secreta/Xy=");
const QByteArray chaveTelemetria = QByteArrayLiteral("ChaveDaTelemetria+Secreta/Zw=");

const QString cnpj = QStringLiteral("11222333000181");

struct Forma {
    QString nome;
    QByteArray texto;
};

// A secret as it may come out: as is, percent-encoded, in Base64 (at any alignment inside a longer
// text, plain and URL-safe), in hexadecimal, escaped for JSON, in UTF-16.
QList<Forma> formas(const QByteArray &segredo) {
    QList<Forma> lista{
        {QStringLiteral("como está"), segredo},
        {QStringLiteral("percent-encoding"), QUrl::toPercentEncoding(segredo)},
        {QStringLiteral("percent-encoding minúsculo"), QUrl::toPercentEncoding(segredo).toLower()},
        {QStringLiteral("hexadecimal"), segredo.toHex()},
        {QStringLiteral("JSON"), QByteArray(segredo).replace("/", "\\/")},
        {QStringLiteral("UTF-16"),
         QByteArray(reinterpret_cast<const char *>(QString::fromUtf8(segredo).utf16()),
                    segredo.size() * 2)},
    };
    for (int deslocamento = 0; deslocamento < 3; ++deslocamento) {
        const QByteArray base = QByteArray(deslocamento, 'x') + segredo;
        for (const auto opcao : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding}) {
            const QByteArray texto = base.toBase64(opcao | QByteArray::OmitTrailingEquals);
            // Only the characters that depend on the secret alone.
            const qsizetype inicio = (deslocamento + 2) / 3 * 4;
            lista.append({QStringLiteral("Base64%1 deslocado %2")
                              .arg(opcao == QByteArray::Base64UrlEncoding ? u" URL"_qs : QString())
                              .arg(deslocamento),
                          texto.mid(inicio, texto.size() - inicio - 4)});
        }
    }
    return lista;
}

// Every place the secret shows in, in any form, as "<secret> (<form>) em <where>".
QStringList ondeAparece(const QString &nome, const QByteArray &segredo,
                        const QList<std::pair<QString, QByteArray>> &escritos) {
    QStringList achados;
    for (const Forma &forma : formas(segredo)) {
        for (const auto &[onde, texto] : escritos) {
            if (texto.contains(forma.texto))
                achados << QStringLiteral("%1 (%2) em %3").arg(nome, forma.nome, onde);
        }
    }
    return achados;
}

// The pairing as the pairing screen leaves it, in the local database of `dir`.
void parear(const QString &dir, AplicativoEnum aplicativo, quint16 porta) {
    const QString anterior = QDir::currentPath();
    QDir::setCurrent(dir);
    DatabaseLocal::closeForTests();
    DatabaseLocal::setTables({VinculacaoRepositoryLocal::schema()});
    VinculacaoEntity v;
    v.base = BaseEntity::novo();
    v.nomeDispositivo = u"Cozinha"_qs;
    v.nomeAplicativo = u"Tavrik"_qs;
    v.idPontoImpressao = u"1"_qs;
    v.servidorLocal = true;
    v.dadosAplicativo.idVinculacaoAplicativo = u"7"_qs;
    v.dadosAplicativo.cpfCnpj = cnpj;
    v.dadosAplicativo.nomeEmpresa = u"Cantina Exemplo"_qs;
    v.dadosAplicativo.idCliente = 1;
    v.dadosAplicativo.aplicativo = aplicativo;
    v.dadosAplicativo.host = u"127.0.0.1"_qs;
    v.dadosAplicativo.porta = QString::number(porta);
    await(VinculacaoService().saveOrUpdate(v));
    DatabaseLocal::closeForTests();
    QDir::setCurrent(anterior);
}

// scripts/quastel_db with our password.
QString bancoDoPontoDeVenda(const QStringList &argumentos, QString *saida = nullptr) {
    QProcess script;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(u"TAVRIK_QUASTEL_DB_PASSWORD"_qs, QString::fromUtf8(senhaBanco));
    script.setProcessEnvironment(ambiente);
    script.start(u"bash"_qs, QStringList{fonteDoTeste("/scripts/quastel_db")} + argumentos);
    script.waitForFinished(120000);
    if (saida)
        *saida = QString::fromUtf8(script.readAllStandardError());
    return script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0
               ? QString::fromUtf8(script.readAllStandardOutput()).trimmed()
               : QString();
}

class Cluster {
public:
    ~Cluster() { parar(); }
    // The port, or empty with the reason in `erro`.
    QString iniciar(QString *erro) {
        m_iniciado = true;
        return bancoDoPontoDeVenda({u"start"_qs, m_dir.path()}, erro);
    }
    void parar() {
        if (m_iniciado)
            bancoDoPontoDeVenda({u"stop"_qs, m_dir.path()});
        m_iniciado = false;
    }

private:
    QTemporaryDir m_dir;
    bool m_iniciado = false;
};
} // namespace

// A whole session of the real program with each point-of-sale source, holding known secrets:
// the board loads, an order changes status, the connection is tested, the server goes away.
// Nothing the program wrote (its output, its errors, its logs, its local database, anything else
// in its working directory or home) holds a secret, in any of the usual encodings; the settings
// file it read is left as it was.
class TstSegredos : public QObject {
    Q_OBJECT
private slots:
    void sessaoSemSegredos_data() {
        QTest::addColumn<QString>("fonte");
        QTest::newRow("ponto de venda local (banco de dados)") << u"quastel"_qs;
        QTest::newRow("ponto de venda na nuvem") << u"nuvem"_qs;
    }
    void sessaoSemSegredos() {
        QFETCH(QString, fonte);
        QTemporaryDir trabalho;
        const QString dir = trabalho.path();
        for (const char *sub : {"casa", "casa/.cache", "casa/.config", "casa/.local/share"})
            QVERIFY(QDir(dir).mkpath(QString::fromLatin1(sub)));

        // The password in the settings file, the keys in the environment, as deployments do.
        const QString ini = dir + u"/tavrik.ini"_qs;
        {
            QSettings configuracao(ini, QSettings::IniFormat);
            configuracao.setValue(u"quastel/db_password"_qs, QString::fromUtf8(senhaBanco));
            configuracao.setValue(u"telemetry/key"_qs, QString::fromUtf8(chaveTelemetria));
        }
        QFile arquivoIni(ini);
        QVERIFY(arquivoIni.open(QIODevice::ReadOnly));
        const QByteArray iniAntes = arquivoIni.readAll();
        arquivoIni.close();
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.remove(u"TAVRIK_CONFIG"_qs);
        ambiente.remove(u"TAVRIK_QUASTEL_DB_PASSWORD"_qs);
        ambiente.insert(u"TAVRIK_CLOUD_KEY"_qs, QString::fromUtf8(chaveNuvem));
        ambiente.insert(u"TAVRIK_PAIRING_KEY"_qs, QString::fromUtf8(chavePareamento));
        ambiente.insert(u"HOME"_qs, dir + u"/casa"_qs);
        ambiente.insert(u"XDG_CACHE_HOME"_qs, dir + u"/casa/.cache"_qs);
        ambiente.insert(u"XDG_CONFIG_HOME"_qs, dir + u"/casa/.config"_qs);
        ambiente.insert(u"XDG_DATA_HOME"_qs, dir + u"/casa/.local/share"_qs);

        Cluster cluster;
        std::unique_ptr<CloudTestServer> nuvem;
        std::unique_ptr<CloudOrderSimulator> simulador;
        quint16 porta = 0;
        if (fonte == u"quastel") {
            QString erro;
            const QString iniciado = cluster.iniciar(&erro);
            if (iniciado.isEmpty())
                QSKIP(qPrintable(u"sem o banco do ponto de venda: "_qs + erro));
            porta = quint16(iniciado.toUInt());
            parear(dir, AplicativoEnum::quastel, porta);
        } else {
            nuvem = std::make_unique<CloudTestServer>(chaveNuvem, cnpj);
            QVERIFY(nuvem->isListening());
            nuvem->setIdVinculacao(u"1"_qs, u"7"_qs);
            simulador = std::make_unique<CloudOrderSimulator>(nuvem.get(), u"1"_qs, 7);
            simulador->carregarDemonstracao();
            // The connection test of a local server asks its root for an answer.
            nuvem->setFile(u"/"_qs, QByteArrayLiteral("Tavrik"), QByteArrayLiteral("text/plain"));
            porta = nuvem->port();
            parear(dir, AplicativoEnum::zelmo, porta);
        }

        ProgramaReal programa({caminhoDoTeste("TAVRIK_BIN"),
                               caminhoDoTeste("TAVRIK_ROTEIRO_PLUGINS"),
                               dir,
                               {},
                               ambiente,
                               {}});
        QVERIFY2(programa.esperar(u"Pedidos carregados:"_qs), qPrintable(programa.tudo()));
        QVERIFY2(!programa.erros().contains(u"Pedidos carregados: 0"_qs),
                 qPrintable(programa.tudo()));

        // An order moves on: a status write to the point of sale, once the source is connected.
        QCOMPARE(programa.comando(u"esperar-texto Conectado"_qs), u"ok esperar-texto Conectado"_qs);
        QCOMPARE(programa.comando(u"clicar botaoAvancar"_qs), u"ok clicar botaoAvancar"_qs);
        QVERIFY2(programa.esperar(u" agora "_qs), qPrintable(programa.tudo()));

        // The configuration screen's connection test, while the server is there.
        QCOMPARE(programa.comando(u"clicar botaoMenu"_qs), u"ok clicar botaoMenu"_qs);
        QCOMPARE(programa.comando(u"clicar drawerItem_Configurações"_qs),
                 u"ok clicar drawerItem_Configurações"_qs);
        QCOMPARE(programa.comando(u"clicar testarConexao"_qs), u"ok clicar testarConexao"_qs);
        QCOMPARE(programa.comando(u"esperar-texto Conexão realizada com sucesso."_qs),
                 u"ok esperar-texto Conexão realizada com sucesso."_qs);
        QCOMPARE(programa.comando(u"clicar okButton"_qs), u"ok clicar okButton"_qs);

        // Back on the board (its source anew, connected again), the server fails it: the source
        // logs what went wrong.
        QCOMPARE(programa.comando(u"clicar drawerItem_Pedidos"_qs),
                 u"ok clicar drawerItem_Pedidos"_qs);
        QCOMPARE(programa.comando(u"clicar fecharDrawer"_qs), u"ok clicar fecharDrawer"_qs);
        QCOMPARE(programa.comando(u"esperar-texto Conectado"_qs), u"ok esperar-texto Conectado"_qs);
        if (fonte == u"quastel") {
            // The server goes away under the listening connection.
            cluster.parar();
        } else {
            // A message the source cannot read.
            QCOMPARE(nuvem->sendToGroup(nuvem->grupo(u"1"_qs), u"NovoPedido"_qs,
                                        QJsonArray{QJsonObject{{u"externalId"_qs, 5}}}),
                     1);
        }
        QVERIFY2(programa.esperar(u"Log salvo em:"_qs), qPrintable(programa.tudo()));
        QString estado = u"esperar-texto Desconectado"_qs;
        if (fonte == u"nuvem") {
            // The key did go out, where it belongs.
            const QList<RecordedRequest> escritas =
                nuvem->requestsTo(u"/api/v1/Tavrik/alterarStatusProducao"_qs);
            QVERIFY(!escritas.isEmpty());
            QCOMPARE(escritas[0].header("Chave"), chaveNuvem);
            // Then the server goes away; the source tries to reconnect for a while.
            simulador.reset();
            nuvem.reset();
            estado = u"esperar-texto Conectando..."_qs;
        }
        QCOMPARE(programa.comando(estado), u"ok "_qs + estado);

        // With the server gone the connection test fails, and so does the board's load.
        QCOMPARE(programa.comando(u"clicar botaoMenu"_qs), u"ok clicar botaoMenu"_qs);
        QCOMPARE(programa.comando(u"clicar drawerItem_Configurações"_qs),
                 u"ok clicar drawerItem_Configurações"_qs);
        QCOMPARE(programa.comando(u"clicar testarConexao"_qs), u"ok clicar testarConexao"_qs);
        QCOMPARE(programa.comando(u"esperar-texto Não foi possível conectar ao servidor."_qs),
                 u"ok esperar-texto Não foi possível conectar ao servidor."_qs);
        QCOMPARE(programa.comando(u"clicar okButton"_qs), u"ok clicar okButton"_qs);
        QCOMPARE(programa.comando(u"clicar drawerItem_Pedidos"_qs),
                 u"ok clicar drawerItem_Pedidos"_qs);
        QCOMPARE(programa.comando(u"esperar erro"_qs), u"ok esperar erro"_qs);
        QCOMPARE(programa.comando(u"sair"_qs), u"ok sair"_qs);
        QCOMPARE(programa.esperarFim(), 0);

        QList<std::pair<QString, QByteArray>> escritos{
            {u"saída padrão"_qs, programa.saida().toUtf8()},
            {u"saída de erros"_qs, programa.erros().toUtf8()}};
        QDirIterator arquivos(dir, QDir::Files | QDir::Hidden | QDir::System,
                              QDirIterator::Subdirectories);
        qsizetype logs = 0;
        while (arquivos.hasNext()) {
            const QString caminho = arquivos.next();
            if (caminho == ini)
                continue;
            QFile arquivo(caminho);
            QVERIFY2(arquivo.open(QIODevice::ReadOnly), qPrintable(caminho));
            escritos.append({QDir(dir).relativeFilePath(caminho), arquivo.readAll()});
            logs += caminho.contains(u"/logs/log_"_qs) ? 1 : 0;
        }
        QVERIFY2(logs > 0, "a sessão não deixou log");
        QVERIFY(arquivoIni.open(QIODevice::ReadOnly));
        QCOMPARE(arquivoIni.readAll(), iniAntes);

        QStringList achados;
        achados << ondeAparece(u"senha do banco"_qs, senhaBanco, escritos)
                << ondeAparece(u"chave da nuvem"_qs, chaveNuvem, escritos)
                << ondeAparece(u"chave do pareamento"_qs, chavePareamento, escritos)
                << ondeAparece(u"chave da telemetria"_qs, chaveTelemetria, escritos);
        QVERIFY2(achados.isEmpty(), qPrintable(achados.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TstSegredos)
#include "tst_segredos.moc"
