#include "coleta_dados/device_info_utils.h"
#include "coleta_dados/providers/command_runner.h"
#include "coleta_dados/providers/smbios.h"
#include "coleta_dados/providers/windows_device.h"
#include "device_fixture.h"
#include "test_utils.h"
#include "utils/core/app_exception.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringDecoder>
#include <QTest>

using namespace ColetaDados;

namespace {
// Markers used in the data rows in place of file content: place() creates no file for the first
// and an unreadable one for the second, so "absent" and "cannot be read" are tested as separate
// cases.
const QString kMissing = u"<missing>"_qs;
const QString kUnreadable = u"<unreadable>"_qs;

void place(DeviceFixture &fixture, const QString &name, const QString &content) {
    if (content == kUnreadable)
        fixture.makeUnreadable(name);
    else if (content != kMissing)
        fixture.write(name, content);
}

// Pretends to be the machine's wmic: answers known commands, cannot run the others.
struct FakeCommands {
    // Keyed by the whole command line, program and arguments joined with single spaces. sources()
    // copies this table, so fill it before calling sources(); later changes do not reach the
    // device.
    QHash<QString, QByteArray> outputs;
    // Shared, not copied: the functions given to the device append to this same list, so a test
    // can read the order of calls after the device has run.
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();

    // Each function captures its own copies, so the result stays usable after the FakeCommands
    // object is gone. The smbios source is not filled in here; a test that needs the firmware
    // table assigns it afterwards.
    WindowsDeviceSources sources(QString productName = {}, int build = 19045) const {
        return {[outputs = outputs,
                 calls = calls](QString program, QStringList arguments) -> QCoro::Task<QByteArray> {
                    const QString command = (QStringList{program} + arguments).join(u' ');
                    *calls << command;
                    // The call is already recorded at this point, so a command that cannot run
                    // still shows up in the list. The exception stands for a program that fails to
                    // start, which differs from one that runs and prints nothing.
                    if (!outputs.contains(command))
                        throw AppException(u"não encontrado: "_qs + command);
                    co_return outputs.value(command);
                },
                [productName] { return productName; }, [build] { return build; }};
    }
};

const QString kUuidCommand = u"wmic csproduct get UUID"_qs;
const QString kBiosCommand = u"wmic bios get serialnumber"_qs;
const QString kMakeCommand = u"wmic computersystem get manufacturer"_qs;

// Imitates wmic's layout: a header line, a value line, both padded with spaces and ended by a
// doubled carriage return, then a blank line. The reader has to trim the padding and the stray \r
// to get the bare value.
QByteArray wmicOutput(const char *header, const char *value) {
    return QByteArray(header) + "  \r\r\n" + value + "  \r\r\n\r\r\n";
}

// One SMBIOS structure: its formatted part (type, length and handle first) and its strings.
QByteArray estrutura(quint8 tipo, QByteArray formatado, const QList<QByteArray> &textos) {
    // Built back to front: the handle goes in first, then the length, then the type. The length
    // counts the four header bytes too: a 5-byte body is 7 bytes once the handle is added, and
    // adding 2 for the length and type bytes gives 9. The explicit size of 2 matters because a
    // plain "\0\0" literal would convert to an empty array.
    formatado.prepend(QByteArray("\0\0", 2));
    formatado.prepend(char(formatado.size() + 2));
    formatado.prepend(char(tipo));
    QByteArray resultado = formatado;
    for (const QByteArray &texto : textos)
        resultado += texto + '\0';
    // Each string ends with a zero and one more zero closes the set. A structure without strings
    // still needs two zeros, or a reader would run into the next structure.
    return resultado + (textos.isEmpty() ? QByteArray("\0\0", 2) : QByteArray(1, '\0'));
}

// The first three UUID fields are stored with their low byte first: 44454C4C reads as 4C4C4544,
// 4200 as 0042 and 1035 as 3510. The last eight bytes keep their order, which gives the
// 4C4C4544-0042-3510-8052-B4C04F565831 expected below.
const QByteArray kUuidBruto = QByteArray::fromHex("44454C4C420010358052B4C04F565831");

// A BIOS structure, then the system one (manufacturer 1, product 2, version 0, serial 3, UUID),
// then the end.
QByteArray tabelaSmbios(int tamanhoSistema = 0x1B) {
    // The body is 4 string numbers, 16 UUID bytes and 3 more bytes, 23 in all; with the 4-byte
    // header that makes 27, the default 0x1B.
    QByteArray sistema = QByteArray::fromHex("01020003") + kUuidBruto + QByteArray(3, '\x06');
    // The requested size includes the header, hence the minus 4. With 0x08 just the four string
    // numbers remain, so the structure has a manufacturer and a serial but no UUID.
    sistema.truncate(tamanhoSistema - 4);
    // The manufacturer in the system structure ends in a space while the tests expect "Dell Inc.",
    // so the reader must trim its strings.
    return estrutura(0, QByteArray::fromHex("0102000000"), {"Dell Inc.", "1.2.3"}) +
           estrutura(1, sistema, {"Dell Inc. ", "OptiPlex", "7XK2Q13"}) + estrutura(127, {}, {});
}
} // namespace

class TstDeviceInfo : public QObject {
    Q_OBJECT
private slots:
    // The version is global to the application, so it is cleared after each test to keep one
    // test's value out of the next.
    void cleanup() { QCoreApplication::setApplicationVersion({}); }

    // The order is product_uuid, product_serial, machine-id. A source that is missing, unreadable
    // or only white space is passed over, and if none has text the serial is empty instead of an
    // error.
    void linuxSerialTakesFirstNonBlankSource_data() {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("productSerial");
        QTest::addColumn<QString>("machineId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("uuid") << u"4c4c4544-0042\n"_qs << u"BIOS9"_qs << u"abc"_qs
                              << u"4c4c4544-0042"_qs;
        QTest::newRow("blank uuid: product serial")
            << u"  \n"_qs << u"BIOS9\n"_qs << u"abc"_qs << u"BIOS9"_qs;
        QTest::newRow("unreadable uuid: product serial")
            << kUnreadable << u"BIOS9"_qs << u"abc"_qs << u"BIOS9"_qs;
        QTest::newRow("no DMI: machine id")
            << kMissing << kMissing << u"abc123\n"_qs << u"abc123"_qs;
        QTest::newRow("nothing") << kMissing << kUnreadable << kMissing << QString(u""_qs);
    }
    void linuxSerialTakesFirstNonBlankSource() {
        QFETCH(QString, uuid);
        QFETCH(QString, productSerial);
        QFETCH(QString, machineId);
        QFETCH(QString, expected);
        DeviceFixture fixture;
        place(fixture, u"product_uuid"_qs, uuid);
        place(fixture, u"product_serial"_qs, productSerial);
        place(fixture, u"machine-id"_qs, machineId);
        QCOMPARE(await(fixture.device()->serial()), expected);
    }

    void osReleasePrettyName_data() {
        QTest::addColumn<QByteArray>("osRelease");
        QTest::addColumn<QString>("expected");
        QTest::newRow("double quotes")
            << QByteArray(
                   "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                   "VERSION_ID=\"12\"\n")
            << u"Debian GNU/Linux 12 (bookworm)"_qs;
        QTest::newRow("single quotes")
            << QByteArray("PRETTY_NAME='Fedora Linux 39'\n") << u"Fedora Linux 39"_qs;
        QTest::newRow("unquoted") << QByteArray("ID=arch\nPRETTY_NAME=Arch\n") << u"Arch"_qs;
        QTest::newRow("escapes") << QByteArray("PRETTY_NAME=\"Distro \\\"X\\\" \\\\ 1.0\"")
                                 << u"Distro \"X\" \\ 1.0"_qs;
        // The key must match in full up to the equals sign, and NAME does not stand in for a
        // missing PRETTY_NAME.
        QTest::newRow("similar key only")
            << QByteArray("PRETTY_NAME_X=\"No\"\nNAME=Foo\n") << QString(u""_qs);
        QTest::newRow("empty") << QByteArray() << QString(u""_qs);
    }
    void osReleasePrettyName() {
        QFETCH(QByteArray, osRelease);
        QFETCH(QString, expected);
        QCOMPARE(LinuxDevice::prettyName(osRelease), expected);
    }

    void linuxReportInOrder() {
        QCoreApplication::setApplicationVersion(u"2.4.1+17"_qs);
        DeviceFixture fixture;
        fixture.write(u"product_uuid"_qs, u"4c4c4544-0042\n"_qs);
        fixture.write(u"sys_vendor"_qs, u"Dell Inc.\n"_qs);
        // /etc/os-release absent: the copy under /usr/lib is the standard fallback.
        fixture.write(u"lib-os-release"_qs, u"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"_qs);

        const OrderedJsonObject info = await(DeviceInfoUtils::getAll(fixture.device()));
        // The build suffix "+17" is cut from the version. The last piece uses the delimiter j
        // because its text contains a closing parenthesis followed by a quote, which would end a
        // plain raw string too early.
        QCOMPARE(info.toJson(), QByteArray(R"({"versaoProduto":"2.4.1",)"
                                           R"("serialDispositivo":"4c4c4544-0042",)"
                                           R"("modeloDispositivo":"Dell Inc.",)"
                                           R"("sistemaOperacional":"Linux",)"
                                           R"("versaoSistemaOperacional":)"
                                           R"j("Debian GNU/Linux 12 (bookworm)"})j"));
    }

    void linuxWithoutAnySourceGivesEmptyTexts() {
        QCoreApplication::setApplicationVersion(u"1.0.0"_qs);
        DeviceFixture fixture;
        // A vendor file that exists but cannot be read must give an empty model and leave the rest
        // of the report intact.
        fixture.makeUnreadable(u"sys_vendor"_qs);
        // An /etc/os-release without PRETTY_NAME wins over the fallback copy.
        fixture.write(u"etc-os-release"_qs, u"NAME=Foo\n"_qs);
        fixture.write(u"lib-os-release"_qs, u"PRETTY_NAME=Outro\n"_qs);

        const OrderedJsonObject info = await(DeviceInfoUtils::getAll(fixture.device()));
        QCOMPARE(info.toJson(), QByteArray(R"({"versaoProduto":"1.0.0","serialDispositivo":"",)"
                                           R"("modeloDispositivo":"","sistemaOperacional":"Linux",)"
                                           R"("versaoSistemaOperacional":""})"));
    }

    void windowsSerial_data() {
        QTest::addColumn<QByteArray>("uuidOutput");
        QTest::addColumn<QString>("expected");
        QTest::newRow("uuid") << wmicOutput("UUID", "4C4C4544-0042-3510-8052-B4C04F565831")
                              << u"4C4C4544-0042-3510-8052-B4C04F565831"_qs;
        QTest::newRow("empty uuid: BIOS serial") << wmicOutput("UUID", "") << u"7XK2Q13"_qs;
        QTest::newRow("header only, then a new line: BIOS serial")
            << QByteArray("UUID\r\n") << u"7XK2Q13"_qs;
        // The encoder is not asked to write a byte order mark, so the row puts FF FE in front by
        // hand to mark the output as little-endian UTF-16.
        QStringEncoder toUtf16(QStringEncoder::Utf16LE);
        const QByteArray utf16 = toUtf16(u"UUID  \r\nABCD-1  \r\n"_qs);
        QTest::newRow("UTF-16 output") << QByteArray("\xFF\xFE") + utf16 << u"ABCD-1"_qs;
    }
    void windowsSerial() {
        QFETCH(QByteArray, uuidOutput);
        QFETCH(QString, expected);
        FakeCommands commands;
        commands.outputs = {{kUuidCommand, uuidOutput},
                            {kBiosCommand, wmicOutput("SerialNumber", "7XK2Q13")}};
        WindowsDevice device(commands.sources());
        QCOMPARE(await(device.serial()), expected);
        // Both always run, UUID first.
        QCOMPARE(*commands.calls, (QStringList{kUuidCommand, kBiosCommand}));
    }

    // An empty second line and a missing one are different cases: "UUID\r\n" has an empty value
    // and moves on to the BIOS serial, while "UUID  " or no output at all is an error. The BIOS
    // command must succeed too, even when the UUID is already known to be "ABC", because both
    // commands run before a value is chosen.
    void windowsCommandFailures_data() {
        QTest::addColumn<QByteArray>("uuidOutput");
        QTest::addColumn<bool>("biosRuns");
        QTest::newRow("uuid output without a second line") << QByteArray("UUID  ") << true;
        QTest::newRow("uuid command prints nothing") << QByteArray() << true;
        QTest::newRow("BIOS command cannot run") << wmicOutput("UUID", "ABC") << false;
    }
    void windowsCommandFailures() {
        QFETCH(QByteArray, uuidOutput);
        QFETCH(bool, biosRuns);
        FakeCommands commands;
        commands.outputs.insert(kUuidCommand, uuidOutput);
        if (biosRuns)
            commands.outputs.insert(kBiosCommand, wmicOutput("SerialNumber", "7XK2Q13"));
        WindowsDevice device(commands.sources());
        QVERIFY_THROWS_EXCEPTION(AppException, await(device.serial()));
    }

    // What wmic would print, read from the firmware tables when wmic is missing.
    void smbiosSystem_data() {
        QTest::addColumn<QByteArray>("tabela");
        QTest::addColumn<bool>("achado");
        QTest::addColumn<QString>("uuid");
        QTest::newRow("complete") << tabelaSmbios() << true
                                  << u"4C4C4544-0042-3510-8052-B4C04F565831"_qs;
        QTest::newRow("before SMBIOS 2.1: no UUID") << tabelaSmbios(0x08) << true << QString();
        QTest::newRow("empty") << QByteArray() << false << QString();
        // The BIOS structure takes 26 bytes: 9 formatted, 10 and 6 for its strings with their
        // zeros, and the closing zero. A cut at 30 therefore leaves only the system structure's
        // 4-byte header, whose length of 27 runs past the end.
        QTest::newRow("cut in the system structure")
            << tabelaSmbios().left(30) << false << QString();
        QTest::newRow("no system structure")
            << estrutura(0, QByteArray::fromHex("01"), {"x"}) + estrutura(127, {}, {}) << false
            << QString();
        // Four bytes that claim a length of 255; the parser must compare the length with what is
        // left before it reads on.
        QTest::newRow("length past the end")
            << QByteArray::fromHex("01FF0000") << false << QString();
    }
    void smbiosSystem() {
        QFETCH(QByteArray, tabela);
        QFETCH(bool, achado);
        QFETCH(QString, uuid);
        const std::optional<SistemaSmbios> sistema = sistemaSmbios(tabela);
        QCOMPARE(sistema.has_value(), achado);
        if (!achado)
            return;
        QCOMPARE(sistema->fabricante, u"Dell Inc."_qs);
        QCOMPARE(sistema->serial, u"7XK2Q13"_qs);
        QCOMPARE(sistema->uuid, uuid);
    }

    // wmic first, as before; only a wmic that cannot run gives way to the firmware tables.
    void windowsWithoutWmic() {
        // With no outputs set, each command throws, which is the condition that lets the firmware
        // table answer.
        FakeCommands semWmic;
        WindowsDeviceSources sources = semWmic.sources();
        sources.smbios = [] { return tabelaSmbios(); };
        WindowsDevice device(sources);
        QCOMPARE(await(device.serial()), u"4C4C4544-0042-3510-8052-B4C04F565831"_qs);
        QCOMPARE(await(device.manufacturer()), u"Dell Inc."_qs);

        FakeCommands comWmic;
        comWmic.outputs = {{kUuidCommand, wmicOutput("UUID", "ABC")},
                           {kBiosCommand, wmicOutput("SerialNumber", "1")},
                           {kMakeCommand, wmicOutput("Manufacturer", "Lenovo")}};
        sources = comWmic.sources();
        // The table is available here as well, yet its Dell data must not appear: commands that
        // run take priority, so the results are ABC and Lenovo.
        sources.smbios = [] { return tabelaSmbios(); };
        WindowsDevice comandos(sources);
        QCOMPARE(await(comandos.serial()), u"ABC"_qs);
        QCOMPARE(await(comandos.manufacturer()), u"Lenovo"_qs);
    }

    // The registry name says Windows 10 in each filled row, so the build number decides: 21999
    // keeps the name and 22000 is the first to turn 10 into 11. A missing name stays empty
    // whatever the build.
    void windowsProductName_data() {
        QTest::addColumn<QString>("registry");
        QTest::addColumn<int>("build");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Windows 10") << u"Windows 10 Pro"_qs << 19045 << u"Windows 10 Pro"_qs;
        QTest::newRow("last build before 11")
            << u"Windows 10 Pro"_qs << 21999 << u"Windows 10 Pro"_qs;
        QTest::newRow("first Windows 11 build")
            << u"Windows 10 Pro"_qs << 22000 << u"Windows 11 Pro"_qs;
        QTest::newRow("Windows 11") << u"Windows 10 Home Single Language"_qs << 22631
                                    << u"Windows 11 Home Single Language"_qs;
        QTest::newRow("every 10") << u"Windows 10 Enterprise 2010"_qs << 26100
                                  << u"Windows 11 Enterprise 2011"_qs;
        QTest::newRow("absent") << QString() << 22631 << QString(u""_qs);
    }
    void windowsProductName() {
        QFETCH(QString, registry);
        QFETCH(int, build);
        QFETCH(QString, expected);
        WindowsDevice device(FakeCommands().sources(registry, build));
        QCOMPARE(await(device.versaoSistemaOperacional()), expected);
    }

    void windowsReportInOrder() {
        QCoreApplication::setApplicationVersion(u"3.0.2"_qs);
        FakeCommands commands;
        commands.outputs = {{kUuidCommand, wmicOutput("UUID", "")},
                            {kBiosCommand, wmicOutput("SerialNumber", "7XK2Q13")},
                            {kMakeCommand, wmicOutput("Manufacturer", "Dell Inc.")}};
        const auto device =
            std::make_shared<WindowsDevice>(commands.sources(u"Windows 10 Pro"_qs, 22631));

        const OrderedJsonObject info = await(DeviceInfoUtils::getAll(device));
        QCOMPARE(info.toJson(), QByteArray(R"({"versaoProduto":"3.0.2",)"
                                           R"("serialDispositivo":"7XK2Q13",)"
                                           R"("modeloDispositivo":"Dell Inc.",)"
                                           R"("sistemaOperacional":"Windows",)"
                                           R"("versaoSistemaOperacional":"Windows 11 Pro"})"));
        // The serial's two commands run before the manufacturer's, and the system name and version
        // add none, since they come from the product name and build functions.
        QCOMPARE(*commands.calls, (QStringList{kUuidCommand, kBiosCommand, kMakeCommand}));
    }

    void processRunner() {
        // Needs a real sh and cat on the path. The doubled backslashes leave the \r and \n for
        // printf to expand, so the output has wmic's line endings.
        const QByteArray output =
            await(runCommand(u"sh"_qs, {u"-c"_qs, u"printf 'UUID  \\r\\r\\nXYZ\\r\\r\\n'"_qs}));
        QCOMPARE(WindowsDevice::secondLine(output, u"sh"_qs), u"XYZ"_qs);
        // A command that reads its input (as wmic does) gets an empty one instead of waiting.
        QCOMPARE(await(runCommand(u"cat"_qs, {})), QByteArray());
        // A program that cannot be started gives the same exception type that FakeCommands throws,
        // so the faked missing wmic behaves like the real runner.
        QVERIFY_THROWS_EXCEPTION(AppException,
                                 await(runCommand(u"tavrik-comando-inexistente"_qs, {})));
    }
};

QTEST_GUILESS_MAIN(TstDeviceInfo)
#include "tst_device_info.moc"
