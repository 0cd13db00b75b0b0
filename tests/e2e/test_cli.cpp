// corvane-cli against the device stand-in, both as separate processes in a private network
// namespace: the bytes each subcommand sends (the window's own golden requests), the stores it
// leaves, what it says, its JSON and its exit status.

#include "PagesE2E.h"
#include "WireGolden.h"

#include "core/stores/MacHistoryFDB.h"
#include "core/stores/PwdFDB.h"
#include "gui/DeviceSim.h"
#include "gui/GuiTestEnv.h"
#include "gui/NetGuard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <vector>

using namespace pages_e2e;

namespace {

// Outcome of one CLI run. `status` is the exit code, or -1 when the process timed out, crashed or
// was killed.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Runs corvane-cli in `dir` with stdin closed (not a terminal).
Run Cli(const QString& dir, const QStringList& args, int timeoutMs = 30000)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    // CORVANE_CLI is a string macro naming the CLI binary to run.
    process.setProgram(QStringLiteral(CORVANE_CLI));
    process.setArguments(args);
    process.start();
    // Closing stdin at once means the CLI sees end of input and no terminal. A prompt such as
    // clear's confirmation then cannot be answered.
    process.closeWriteChannel();
    Run run;
    // On timeout the process is killed and reaped so it cannot outlive the test. `status` stays
    // -1, `out` stays empty and `err` marks the timeout.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("<timed out>");
        return run;
    }
    // A crash gives -1 rather than whatever exitCode() reports for an abnormal exit.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Both streams are read after the process ends. QProcess has buffered everything the CLI wrote
    // by then.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString Describe(const Run& run)
{
    // Used as the failure text of QVERIFY2, so a failed status check prints the exit status and
    // both streams.
    return QStringLiteral("status %1\nstdout: %2\nstderr: %3").arg(run.status).arg(run.out, run.err);
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed open fails the current test through QVERIFY and returns without writing. The caller
    // itself carries on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Expected pwd.ini contents: kStoreAbc after the standard credentials are given, kStoreNew after
// passwd has changed them to "new" and "secret".
const QByteArray kStoreAbc("\n[1]\nMAC : 001122334455 \nID : abc \nPassword : pw \n");
const QByteArray kStoreNew("\n[1]\nMAC : 001122334455 \nID : new \nPassword : secret \n");
// The colon form the CLI echoes at the start of each result line, whatever MAC notation was given.
const QString kMac = QStringLiteral("00:11:22:33:44:55");

} // namespace

class TestCli final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RequirePrivateNetworkNamespace();
        QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    }

    // Each subcommand sends what the window sends for the same input, broadcast or to --dest.
    void requestIsTheWindows_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("said");
        // netmode needs at least a data server address (see "no data server" below), so every
        // netmode row starts from these arguments.
        const QStringList network{"netmode", kMac, "--server-ip", "10.0.0.2", "--data-server-ip", "10.0.0.3"};
        // Each subcommand gets one broadcast row and one row sent with --dest to 127.0.0.1. Both
        // must produce the same bytes.
        for (const bool directed : {false, true}) {
            const QStringList dest = directed ? QStringList{"--dest", "127.0.0.1"} : QStringList{};
            const char* how = directed ? "to 127.0.0.1" : "broadcast";
            QTest::addRow("find, %s", how) << (QStringList{"find", kMac} + dest) << wire::kFindRequest55
                                           << "00:11:22:33:44:55 find: Found IP 10.0.0.5\n";
            QTest::addRow("clear, %s", how) << (QStringList{"clear", kMac, "--yes"} + dest) << wire::kClearRequest55
                                            << "00:11:22:33:44:55 clear: IP Cleared!\n";
            QTest::addRow("login, %s", how)
                << (QStringList{"login", kMac, "--id", "abc", "--password", "pw"} + dest) << wire::kConfirm55
                << "00:11:22:33:44:55 login: Id & Password confirmed.\n";
            QTest::addRow("netmode, %s", how)
                << (network + dest) << wire::kNetworkModeRequest
                << "00:11:22:33:44:55 netmode: System Configuration Setting Completed !!\n";
            QTest::addRow("serial, %s", how) << (QStringList{"serial", kMac} + dest) << wire::kSerialRequest
                                             << "00:11:22:33:44:55 serial: Serial Setting Completed !!\n";
            QTest::addRow("passwd, %s", how)
                << (QStringList{"passwd", kMac, "--new-id", "new", "--new-password", "secret"} + dest)
                << wire::kChange55 << "00:11:22:33:44:55 passwd: Password Setting Completed!!\n";
        }
        // The options that choose other settings, against the bytes the pages send for them.
        const QString netmodeDone =
            QStringLiteral("00:11:22:33:44:55 netmode: System Configuration Setting Completed !!\n");
        const QString serialDone = QStringLiteral("00:11:22:33:44:55 serial: Serial Setting Completed !!\n");
        // These rows are broadcast only. They check the options that pick other settings against
        // the golden requests of the matching pages.
        QTest::newRow("netmode, notifier 6:00")
            << (network + QStringList{"--notifier", "6:00"}) << wire::kNetworkModeNotifier6h << netmodeDone;
        QTest::newRow("netmode, both, ports 2000")
            << (network + QStringList{"--tcp-mode", "both", "--port", "2000", "--server-port", "2000"})
            << wire::kNetworkModeBothPorts2000 << netmodeDone;
        QTest::newRow("netmode, dynamic client, port 0")
            << (network + QStringList{"--ip-mode", "dynamic", "--tcp-mode", "client", "--port", "0"})
            << wire::kNetworkModeDynamicClientPort0 << netmodeDone;
        QTest::newRow("serial, even, 7 bits, 2, xon-xoff, unlimited")
            << QStringList{"serial",      kMac, "--parity", "even",     "--data-bits", "7",
                           "--stop-bits", "2",  "--flow",   "xon-xoff", "--time",      "unlimited"}
            << wire::kSerialEven7Bits2XonXoffUnlimited << serialDone;
        QTest::newRow("serial, 150, odd, 5 bits, 1.5, hardware")
            << QStringList{"serial",      kMac, "--baud",      "150", "--parity", "odd",
                           "--data-bits", "5",  "--stop-bits", "1.5", "--flow",   "hardware"}
            << wire::kSerial150Odd5Bits15Hardware << serialDone;
    }

    void requestIsTheWindows()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, request);
        QFETCH(QString, said);
        GuiTestEnv env;
        // The MAC needs stored credentials, otherwise nothing would be sent (see
        // noCredentialsSendsNothing).
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QStringList simArgs = Devices({kDevice55});
        if (args.contains(QStringLiteral("--dest"))) {
            // A stand-in bound to 127.0.0.1 hears no broadcast.
            simArgs << QStringLiteral("--bind") << QStringLiteral("127.0.0.1");
        }
        QVERIFY2(sim.Start(simArgs), qPrintable(sim.Error()));
        // The CLI runs in the store directory, whose pwd.ini and mach.ini are checked afterwards.
        const Run run = Cli(env.StoreDir(), args);
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        // Exactly one request, byte for byte the one the window sends.
        QCOMPARE(sim.LoggedRequests(), QStringList{request});
        // Only the start is compared, since more text may follow the result line.
        QVERIFY2(run.out.startsWith(said), qPrintable(run.out));
        QCOMPARE(ReadStoreFile(env.StoreFile(QStringLiteral("mach.ini"))), kHistory55);
        // Only passwd replaces the stored ID and password. Every other subcommand leaves pwd.ini
        // as given.
        const QByteArray store = args.front() == QLatin1String("passwd") ? kStoreNew : kStoreAbc;
        QCOMPARE(ReadStoreFile(env.StoreFile(QStringLiteral("pwd.ini"))), store);
    }

    // From an empty directory: login records the credentials, and the other exchanges use them.
    void loginFindNetmodeSerialOnAFreshDirectory()
    {
        GuiTestEnv env;
        // No credentials are given here, so the first login starts with no pwd.ini at all.
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55})), qPrintable(sim.Error()));
        const QString dir = env.StoreDir();
        const QString pwd = env.StoreFile(QStringLiteral("pwd.ini"));

        // A wrong password is not recorded.
        Run run = Cli(dir, {"login", kMac, "--id", "abc", "--password", "nope"});
        // The device refused, so the run fails with status 1 and the wrong credentials are not
        // written.
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QStringLiteral("00:11:22:33:44:55 login: Wrong Password. (Warning)\n"));
        QVERIFY(!QFile::exists(pwd));

        // The MAC without separators is accepted too, and so is the dashed form further down. Both
        // are reported in colon form.
        run = Cli(dir, {"login", "001122334455", "--id", "abc", "--password", "pw"});
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        QCOMPARE(ReadStoreFile(pwd), kStoreAbc);
        // The stored password file must not be readable by group or others.
        QCOMPARE(QFile(pwd).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());

        run = Cli(dir, {"find", "00-11-22-33-44-55"});
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        QVERIFY2(run.out.startsWith(QStringLiteral("00:11:22:33:44:55 find: Found IP 10.0.0.5\n")),
                 qPrintable(run.out));

        run = Cli(dir, {"netmode", kMac, "--tcp-mode", "client", "--server-ip", "10.0.0.2", "--server-port", "7001",
                        "--data-server-ip", "10.0.0.3", "--notifier", "1:30", "--ip-mode", "dynamic"});
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        run = Cli(dir, {"serial", kMac, "--baud", "19200", "--parity", "even", "--data-bits", "7", "--stop-bits", "2",
                        "--flow", "hardware", "--time", "unlimited", "--quiet"});
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        // With --quiet a successful run writes nothing to either stream.
        QCOMPARE(run.out + run.err, QString());

        const QStringList requests = sim.LoggedRequests();
        // Five requests: the refused login, the good login, find, netmode and serial. The refused
        // login still went out.
        QCOMPARE(requests.size(), 5);
        QCOMPARE(requests[2], wire::kFindRequest55);
        // Notifier 1:30 is 59 units of 91 s; dynamic client (mode 0); ports 6001 and 7001.
        QCOMPARE(requests[3],
                 kHeader55 + QStringLiteral(" 72 3b 00 17 71 0a 00 00 02 1b 59 0a 00 00 03 00 00 00 00 00 00 00 00"));
        // 19200 (divisor 6), 7 bits, 2 stop bits, even parity, hardware flow, unlimited.
        QCOMPARE(requests[4], kHeader55 + QStringLiteral(" 71 00 06 1e 02 00 ff 00"));
        QCOMPARE(ReadStoreFile(env.StoreFile(QStringLiteral("mach.ini"))), kHistory55);

        // Five runs used this MAC, yet the history lists it once.
        run = Cli(dir, {"history"});
        QCOMPARE(run.out, QStringLiteral("00:11:22:33:44:55\n"));
    }

    // Refusals, silence and an answer of another kind: what is said, and exit status 1.
    void deviceDoesNotSayOk_data()
    {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        const QStringList netmode{"netmode", kMac, "--data-server-ip", "10.0.0.3"};
        QTest::newRow("netmode refused") << "behave=refuse" << netmode << "netmode: Wrong Password!! (Error!!)";
        QTest::newRow("serial refused") << "behave=refuse" << QStringList{"serial", kMac}
                                        << "serial: Wrong Password!! (Error!!)";
        QTest::newRow("find refused") << "behave=refuse" << QStringList{"find", kMac}
                                      << "find: Wrong Password!! (Error!!)";
        QTest::newRow("clear refused") << "behave=refuse" << QStringList{"clear", kMac, "--yes"}
                                       << "clear: Wrong Password!! (Error!!)";
        QTest::newRow("passwd refused") << "behave=refuse"
                                        << QStringList{"passwd", kMac, "--new-id", "new", "--new-password", "secret"}
                                        << "passwd: Wrong Password!! (Error!!)";
        // "0.4 s" comes from the --timeout 0.4 the test appends to every row.
        QTest::newRow("netmode silent") << "behave=silent" << netmode << "netmode: No answer within 0.4 s; gave up";
        QTest::newRow("find silent") << "behave=silent" << QStringList{"find", kMac}
                                     << "find: No answer within 0.4 s; gave up";
        QTest::newRow("login silent") << "behave=silent"
                                      << QStringList{"login", kMac, "--id", "abc", "--password", "pw"}
                                      << "login: No answer within 0.4 s; gave up";
        QTest::newRow("netmode wrong code")
            << "behave=wrong-code" << netmode << "netmode: Unexpected reply (command 0x8d)";
        // A confirmation passes over an answer of another kind and waits on, as the page does.
        QTest::newRow("login wrong code")
            << "behave=wrong-code" << QStringList{"login", kMac, "--id", "abc", "--password", "pw"}
            << "login: No answer within 0.4 s; gave up";
        // A reply from another MAC makes find fail with a plain "Error".
        QTest::newRow("find from another device") << "behave=other-mac" << QStringList{"find", kMac} << "find: Error";
    }

    void deviceDoesNotSayOk()
    {
        QFETCH(QString, behaviour);
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55 + QLatin1Char(',') + behaviour})), qPrintable(sim.Error()));
        // The short timeout keeps the silent rows quick, and their message names this value.
        const Run run = Cli(env.StoreDir(), args + QStringList{"--timeout", "0.4"});
        // A device that does not say OK gives exit status 1, unlike bad input, which gives 2.
        QVERIFY2(run.status == 1, qPrintable(Describe(run)));
        QCOMPARE(run.err, QStringLiteral("00:11:22:33:44:55 ") + said + QLatin1Char('\n'));
        // Each row did send something. Its failure comes from the answer or its absence, not from
        // a refusal before sending.
        QVERIFY(!sim.LoggedRequests().isEmpty());
        // Nothing unconfirmed is recorded.
        QCOMPARE(ReadStoreFile(env.StoreFile(QStringLiteral("pwd.ini"))), kStoreAbc);
    }

    // Without credentials nothing is sent; the MAC history still grows, as on the pages.
    void noCredentialsSendsNothing()
    {
        GuiTestEnv env;
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55})), qPrintable(sim.Error()));
        // Three subcommands in turn against the same empty store. Each one must refuse on its own.
        for (const QStringList& args :
             {QStringList{"find", kMac}, QStringList{"clear", kMac, "--yes"}, QStringList{"serial", kMac}}) {
            const Run run = Cli(env.StoreDir(), args);
            QVERIFY2(run.status == 1, qPrintable(Describe(run)));
            QCOMPARE(run.err, QStringLiteral("00:11:22:33:44:55 %1: You must set the ID and Password !! (Warning)\n")
                                  .arg(args.front()));
        }
        QTest::qWait(200);
        QCOMPARE(sim.LoggedRequests(), QStringList());
        // Same contents as after a single run elsewhere: the three runs recorded the MAC, and
        // repeating it added no second entry.
        QCOMPARE(ReadStoreFile(env.StoreFile(QStringLiteral("mach.ini"))), kHistory55);
    }

    // The pages' checks, with their messages, before anything is sent: exit status 2.
    void badInputIsRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        // An all-zero MAC gets the page's own prompt. Other malformed MACs get the CLI's parse
        // message.
        QTest::newRow("all-zero MAC") << QStringList{"serial", "00:00:00:00:00:00"}
                                      << "00:00:00:00:00:00 serial: Input the MAC address.  Now is 00:00:00:00:00:00 "
                                         "!! (Alert)\n";
        QTest::newRow("bad MAC") << QStringList{"find", "00:11:22:33:44"}
                                 << "00:11:22:33:44 find: invalid MAC address \"00:11:22:33:44\" (six bytes, such as "
                                    "00:11:22:33:44:55)\n";
        QTest::newRow("no data server") << QStringList{"netmode", kMac}
                                        << "00:11:22:33:44:55 netmode: Input the Data Server IP address.  Now is "
                                           "0.0.0.0!! (Alert)\n";
        QTest::newRow("client without server")
            << QStringList{"netmode", kMac, "--tcp-mode", "client", "--data-server-ip", "10.0.0.3"}
            << "00:11:22:33:44:55 netmode: Input the Remote Server IP address.  Now is 0.0.0.0!! (Alert)\n";
        QTest::newRow("port too low") << QStringList{"netmode", kMac, "--data-server-ip", "10.0.0.3", "--port", "1999"}
                                      << "00:11:22:33:44:55 netmode: The Port must be bigger than 2000!! (Alert)\n";
        QTest::newRow("port too high") << QStringList{"netmode",  kMac,     "--data-server-ip",
                                                      "10.0.0.3", "--port", "65536"}
                                       << "00:11:22:33:44:55 netmode: The Port must be smaller than 65536!! (Alert)\n";
        QTest::newRow("notifier too long")
            << QStringList{"netmode", kMac, "--data-server-ip", "10.0.0.3", "--notifier", "6:01"}
            << "00:11:22:33:44:55 netmode: Out of Range - The maximum notifier time is 6 hours !! (Alert)\n";
        QTest::newRow("bad address") << QStringList{"netmode", kMac, "--data-server-ip", "10.0.0.256"}
                                     << "00:11:22:33:44:55 netmode: invalid --data-server-ip \"10.0.0.256\" (an IPv4 "
                                        "address such as 10.0.0.2)\n";
        QTest::newRow("serial time") << QStringList{"serial", kMac, "--time", "101"}
                                     << "00:11:22:33:44:55 serial: The time is out of range(2-100). (Check!!)\n";
        QTest::newRow("empty password") << QStringList{"login", kMac, "--id", "abc"}
                                        << "00:11:22:33:44:55 login: There is an EMPTY field !! (Warnning!)\n";
        // Without --yes and with stdin not a terminal, clear refuses rather than sending.
        QTest::newRow("clear unconfirmed")
            << QStringList{"clear", kMac}
            << "00:11:22:33:44:55 clear: not cleared: not confirmed (answer y on a terminal, or give --yes)\n";
        // Usage errors are prefixed with the program name instead of a MAC, and point at the
        // subcommand's help.
        QTest::newRow("unknown option") << QStringList{"serial", kMac, "--speed", "9600"}
                                        << "corvane-cli: serial: unknown option --speed\nTry 'corvane-cli serial "
                                           "--help'.\n";
        QTest::newRow("bad timeout") << QStringList{"find", kMac, "--timeout", "soon"}
                                     << "corvane-cli: invalid --timeout \"soon\" (seconds, more than 0)\n";
        // NaN is refused just like text that is not a number.
        QTest::newRow("timeout nan") << QStringList{"find", kMac, "--timeout", "nan"}
                                     << "corvane-cli: invalid --timeout \"nan\" (seconds, more than 0)\n";
        // The request's field holds 8 bytes: a longer text would be cut, and the device would take
        // another ID than the one given.
        QTest::newRow("ID too long") << QStringList{"login", kMac, "--id", "abcdefghi", "--password", "pw"}
                                     << "00:11:22:33:44:55 login: invalid --id \"abcdefghi\" (at most 8 characters)\n";
        // One byte a character, as the device and pwd.ini hold them.
        QTest::newRow("ID beyond Latin-1")
            << QStringList{"login", kMac, "--id", QStringLiteral("ab\u20ac"), "--password", "pw"}
            << QStringLiteral("00:11:22:33:44:55 login: invalid --id \"ab\u20ac\" (Latin-1 characters only)\n");
        QTest::newRow("new password too long")
            << QStringList{"passwd", kMac, "--new-id", "new", "--new-password", "123456789"}
            << "00:11:22:33:44:55 passwd: invalid --new-password \"123456789\" (at most 8 characters)\n";
    }

    void badInputIsRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55})), qPrintable(sim.Error()));
        const Run run = Cli(env.StoreDir(), args);
        // Status 2 marks input refused before any exchange.
        QVERIFY2(run.status == 2, qPrintable(Describe(run)));
        QCOMPARE(run.err, said);
        // Gives a wrongly sent request time to be logged before the empty check.
        QTest::qWait(100);
        QCOMPARE(sim.LoggedRequests(), QStringList());
        // The checks come before the MAC is recorded, so refused input leaves no history file.
        QVERIFY(!QFile::exists(env.StoreFile(QStringLiteral("mach.ini"))));
    }

    // --json: one object per result with its stable fields.
    void jsonResults()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55 + QStringLiteral(",router=10.0.0.9,baseport=6001")})),
                 qPrintable(sim.Error()));
        Run run = Cli(env.StoreDir(), {"find", kMac, "--json"});
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        QJsonParseError error;
        // The whole of stdout must parse as a single JSON object.
        const QJsonObject found = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(found.value("mac").toString(), kMac);
        QCOMPARE(found.value("command").toString(), QStringLiteral("find"));
        QCOMPARE(found.value("result").toString(), QStringLiteral("ok"));
        QCOMPARE(found.value("ok").toBool(), true);
        QCOMPARE(found.value("ip").toString(), QStringLiteral("10.0.0.5"));
        QCOMPARE(found.value("info").toObject().value("router").toString(), QStringLiteral("10.0.0.9"));
        QCOMPARE(found.value("info").toObject().value("base_port").toString(), QStringLiteral("6001"));
        // The elapsed time varies from run to run, so only its sign is checked.
        QVERIFY(found.value("seconds").toDouble() >= 0);

        // Credentials were given only for ...:55, so this MAC has none. The result is a refusal
        // with status 1, still printed as JSON on stdout.
        run = Cli(env.StoreDir(), {"serial", "00:11:22:33:44:66", "--json", "--timeout", "0.3"});
        QCOMPARE(run.status, 1);
        const QJsonObject refused = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(refused.value("result").toString(), QStringLiteral("refused"));
        QCOMPARE(refused.value("message").toString(), QStringLiteral("You must set the ID and Password !!"));
        QCOMPARE(refused.value("caption").toString(), QStringLiteral("Warning"));
    }

    // The change's answer does not come within its 3 s wait: the new ID and password are verified.
    void passwdAnswerNotInTime_data()
    {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QString>("said");
        // The device restarts without answering: the verification decides.
        QTest::newRow("never answered") << ",mute=99"
                                        << "Password has Changed !!";
        // The answer comes while the verifications go out: it still decides.
        QTest::newRow("answered late") << ",delay=3500"
                                       << "Password Setting Completed!!";
    }

    void passwdAnswerNotInTime()
    {
        QFETCH(QString, behaviour);
        QFETCH(QString, said);
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55 + behaviour})), qPrintable(sim.Error()));
        const Run run = Cli(env.StoreDir(), {"passwd", kMac, "--new-id", "new", "--new-password", "secret"});
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        QCOMPARE(run.out, QStringLiteral("00:11:22:33:44:55 passwd: ") + said + QLatin1Char('\n'));
        // In both rows the change is followed by exactly one verification before the outcome is
        // known.
        QCOMPARE(sim.LoggedRequests(), (QStringList{wire::kChange55, wire::kVerify55}));
        // Either way the new ID and password end up stored.
        QCOMPARE(ReadStoreFile(env.StoreFile(QStringLiteral("pwd.ini"))), kStoreNew);
    }

    // Credentials the device confirms but "pwd.ini" cannot take are no success: the next run
    // would find none.
    void loginThatCannotBeRecordedFails()
    {
        GuiTestEnv env;
        // A directory with the store file's name means pwd.ini cannot be written, while the device
        // still confirms the login.
        QVERIFY(QDir(env.StoreDir()).mkdir(QStringLiteral("pwd.ini")));
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55})), qPrintable(sim.Error()));
        const Run run = Cli(env.StoreDir(), {"login", kMac, "--id", "abc", "--password", "pw", "--json"});
        // A confirmed login that could not be saved still fails with status 1.
        QVERIFY2(run.status == 1, qPrintable(Describe(run)));
        QVERIFY2(run.err.contains(QStringLiteral("pwd.ini !!")), qPrintable(run.err));
        const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(result.value("result").toString(), QStringLiteral("not-recorded"));
        QCOMPARE(result.value("ok").toBool(), false);
        QCOMPARE(result.value("message").toString(),
                 QStringLiteral("Id & Password confirmed. (not recorded in pwd.ini)"));
    }

    // The client table and the MAC history through dhcp add, list, remove and history.
    void tablesAndHistory()
    {
        GuiTestEnv env;
        const QString dir = env.StoreDir();
        const QString table = env.StoreFile(QStringLiteral("dhcp.ini"));
        Run run = Cli(dir, {"dhcp", "add", "02:5a:7e:00:00:01", "10.77.0.21"});
        // With no server settings there is no default router, so the add is refused.
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QStringLiteral("corvane-cli: There's no default router!! You must do server setting.\n"));
        WriteFile(env.StoreFile(QStringLiteral("adsvr.ini")),
                  "[Router]\nnumber = 1\n10.77.0.1\n\n[DNS]\nnumber = 0\n\n[NetBios]\nnumber = 0\n\n[Server IP]\n"
                  "1 10.77.0.1\n\n[Domain Name]\n1 removed\n\n[Lease Time]\n-1\n");

        run = Cli(dir, {"dhcp", "add", "02:5a:7e:00:00:01", "10.77.0.21", "--gateway", "10.77.0.1", "--mask",
                        "255.255.255.0"});
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        // Added without --gateway or --mask. Its row stores zeros for both, and the MAC is kept in
        // upper case without separators.
        QVERIFY(Cli(dir, {"dhcp", "add", "02:5A:7E:00:00:02", "10.77.0.22"}).status == 0);
        const QByteArray two = "\n[1]\nHType : 1 \nhlen : 6 \nIP :  10. 77.  0. 21 \nMAC : 025A7E000001 \n"
                               "Gateway :  10. 77.  0.  1 \nSubnet : 255.255.255.  0\n"
                               "\n[2]\nHType : 1 \nhlen : 6 \nIP :  10. 77.  0. 22 \nMAC : 025A7E000002 \n"
                               "Gateway :   0.  0.  0.  0 \nSubnet :   0.  0.  0.  0\n";
        QCOMPARE(ReadStoreFile(table), two);

        // Refused as the Add dialog refuses, or already there: the table stays as it is.
        const QList<QPair<QStringList, QString>> refusals{
            {{"dhcp", "add", "02:5a:7e:00:00:03", "10.77.0.21"},
             "corvane-cli: the IP or the MAC is in dhcp.ini already; nothing added\n"},
            {{"dhcp", "add", "02:5a:7e:00:00:03", "10.77.0.255"}, "corvane-cli: Wrong IP Addess !!\n"},
            {{"dhcp", "add", "02:5a:7e:00:00:03", "0.0.0.0"}, "corvane-cli: Input the client IP Addess !!\n"},
            {{"dhcp", "remove", "10.77.0.99"}, "corvane-cli: 10.77.0.99 is not in dhcp.ini\n"},
        };
        for (const auto& [args, said] : refusals) {
            run = Cli(dir, args);
            QVERIFY2(run.status != 0, qPrintable(Describe(run)));
            QCOMPARE(run.err, said);
        }
        QCOMPARE(ReadStoreFile(table), two);

        run = Cli(dir, {"dhcp", "list"});
        // One tab-separated line per client in table order: HType, hlen, IP, MAC, gateway, subnet,
        // in the stored spacing.
        QCOMPARE(run.out, QStringLiteral("1\t6\t 10. 77.  0. 21\t025A7E000001\t 10. 77.  0.  1\t255.255.255.  0\n"
                                         "1\t6\t 10. 77.  0. 22\t025A7E000002\t  0.  0.  0.  0\t  0.  0.  0.  0\n"));
        // A client can be removed by its IP or by its MAC.
        QVERIFY(Cli(dir, {"dhcp", "remove", "10.77.0.21"}).status == 0);
        QVERIFY(Cli(dir, {"dhcp", "remove", "02:5a:7e:00:00:02"}).status == 0);
        // Removing the last client leaves an empty dhcp.ini rather than deleting it.
        QCOMPARE(ReadStoreFile(table), QByteArray());

        // The Add dialog's OK remembers the MAC; the history lists the newest first.
        run = Cli(dir, {"history", "--json"});
        // The two MACs added above, newest first, in upper case with colons.
        QCOMPARE(run.out, QStringLiteral("{\"mac\":\"02:5A:7E:00:00:02\"}\n{\"mac\":\"02:5A:7E:00:00:01\"}\n"));
        QVERIFY(Cli(dir, {"history", "--clear"}).status == 0);
        QCOMPARE(ReadStoreFile(env.StoreFile(QStringLiteral("mach.ini"))), QByteArray());
        QCOMPARE(Cli(dir, {"history"}).out, QString());
    }

    // Every subcommand has its help; a usage error is exit status 2.
    void helpAndUsage()
    {
        GuiTestEnv env;
        for (const char* command :
             {"find", "clear", "login", "passwd", "netmode", "serial", "dhcp", "history", "apply"}) {
            const Run run = Cli(env.StoreDir(), {QString::fromLatin1(command), "--help"});
            QCOMPARE(run.status, 0);
            QVERIFY2(run.out.startsWith(QStringLiteral("Usage: corvane-cli %1").arg(QLatin1String(command))),
                     qPrintable(run.out));
        }
        // An unknown subcommand, no arguments, and a subcommand missing its MAC are all usage
        // errors.
        QCOMPARE(Cli(env.StoreDir(), {"frobnicate"}).status, 2);
        QCOMPARE(Cli(env.StoreDir(), {}).status, 2);
        QCOMPARE(Cli(env.StoreDir(), {"find"}).status, 2);
    }

    // Ten verifications a second apart after the 3 s wait, then the page's failure message.
    void passwdGivesUpAfterTenVerifications()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55 + QStringLiteral(",mute=99+98")})), qPrintable(sim.Error()));
        QElapsedTimer clock;
        clock.start();
        const Run run = Cli(env.StoreDir(), {"passwd", kMac, "--new-id", "new", "--new-password", "secret"});
        // Wall time of the whole run, compared below with the schedule of waits.
        const qint64 took = clock.elapsed();
        QVERIFY2(run.status == 1, qPrintable(Describe(run)));
        QCOMPARE(run.err, QStringLiteral("00:11:22:33:44:55 passwd: Password Setting Failed! \nThere's No Response !! "
                                         "(Failure!)\n"));
        QStringList expected{wire::kChange55};
        for (int i = 0; i < 10; ++i) {
            expected << wire::kVerify55;
        }
        QCOMPARE(sim.LoggedRequests(), expected);
        // 3 s, nine periods between the ten verifications, and the tenth's own period.
        QVERIFY2(took >= 13000, qPrintable(QString::number(took)));
        // A change that was never verified leaves the old credentials stored.
        QCOMPARE(ReadStoreFile(env.StoreFile(QStringLiteral("pwd.ini"))), kStoreAbc);
    }

    // Without --yes, clear asks on a terminal and goes on only for "y".
    void clearAsksOnATerminal()
    {
        // The script tool gives the CLI a pseudo-terminal, the only way to reach its interactive
        // question here.
        if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty()) {
            QSKIP("script (util-linux) is missing");
        }
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55})), qPrintable(sim.Error()));
        for (const QByteArray& answer : {QByteArray("n\n"), QByteArray("y\n")}) {
            QProcess process;
            process.setWorkingDirectory(env.StoreDir());
            // -q suppresses script's own messages, -e returns the command's exit status, -c runs
            // the command, and /dev/null discards the typescript.
            process.start(QStringLiteral("script"),
                          {"-qec", QStringLiteral("%1 clear %2").arg(QStringLiteral(CORVANE_CLI), kMac), "/dev/null"});
            // The answer reaches the CLI through the pseudo-terminal as if typed.
            process.write(answer);
            process.closeWriteChannel();
            QVERIFY(process.waitForFinished(10000));
            const QString output = QString::fromUtf8(process.readAll());
            QVERIFY2(
                output.contains(QStringLiteral("IP Clear: You are to clear the IP from Device !! Continue? (y/N)")),
                qPrintable(output));
            // "n" ends with status 2, the same as an unconfirmed clear, and "y" with 0.
            QCOMPARE(process.exitCode(), answer == "y\n" ? 0 : 2);
        }
        // Only the "y" run sent anything, one clear request in all.
        QCOMPARE(sim.LoggedRequests(), QStringList{wire::kClearRequest55});
    }

    // A plan: good rows carried out side by side, bad rows named by line and column and skipped.
    void applyPlan()
    {
        GuiTestEnv env;
        // Only ...:66 has stored credentials. Rows for the other MACs must carry their own ID and
        // password, while the ...:66 row leaves them empty.
        GiveCredentials("001122334466", "abc", "pw");
        // Snapshot of the store before the plan, to show later that its contents survive.
        const QByteArray store = ReadStoreFile(env.StoreFile(QStringLiteral("pwd.ini")));
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55, kDevice66, QStringLiteral("mac=00:11:22:33:44:77,id=abc,password=pw")})),
                 qPrintable(sim.Error()));
        const QString plan = env.StoreFile(QStringLiteral("plan.csv"));
        // Saved by a spreadsheet program: a byte order mark before the header.
        WriteFile(plan, "\xEF\xBB\xBFmac,id,password,tcp-mode,server-ip,data-server-ip,baud,time\n"
                        "00:11:22:33:44:55,abc,pw,,,10.0.0.3,,\n"
                        "# a comment\n"
                        "00:11:22:33:44:66,,,client,10.0.0.2,10.0.0.3,19200,\n"
                        "00:11:22:33:44:77,abc,pw,,,,9601,\n"
                        "00:11:22:33:44:55,abc,pw,,,,,\n"
                        "00:11:22:33:44:88,abc,pw,\n"
                        "00:11:22:33:44:99,abc,pw,,,,,101\n"
                        "\"00:11:22:33:44:77\",\"abc\",pw,,,,,8\n"
                        "00:11:22:33:44:aa,\"abc,pw,,,,,8\n");
        // Status 2 because some rows were refused, even though the good rows succeeded.
        const Run run = Cli(env.StoreDir(), {"apply", plan});
        QVERIFY2(run.status == 2, qPrintable(Describe(run)));
        QCOMPARE(run.out,
                 QStringLiteral("line 2: 00:11:22:33:44:55 netmode: System Configuration Setting Completed !!\n"
                                "line 4: 00:11:22:33:44:66 serial: Serial Setting Completed !!\n"
                                "line 9: 00:11:22:33:44:77 serial: Serial Setting Completed !!\n"));
        QCOMPARE(run.err, QStringLiteral(
                              "line 5: 00:11:22:33:44:77 apply: %1:5: column 7 (baud): invalid baud \"9601\" (one of "
                              "150 to 115200 as the Serial page offers them)\n"
                              "line 6: 00:11:22:33:44:55 apply: %1:6: column 1 (mac): 00:11:22:33:44:55 is already on "
                              "line 2\n"
                              "line 7: 00:11:22:33:44:88 apply: %1:7: 4 fields, the header has 8\n"
                              "line 8: 00:11:22:33:44:99 apply: %1:8: The time is out of range(2-100).\n"
                              "line 10: 00:11:22:33:44:AA apply: %1:10: unterminated quoted field\n")
                              .arg(plan));
        // Lines 2 (login, netmode), 4 (netmode, serial) and 9 (login, serial); nothing for the others.
        QCOMPARE(sim.LoggedRequests().size(), 6);
        // What was in the store is kept; the confirmed logins are added.
        const QByteArray after = ReadStoreFile(env.StoreFile(QStringLiteral("pwd.ini")));
        // New confirmed logins are added after the existing contents, which stay unchanged at the
        // start of the file.
        QVERIFY2(after.startsWith(store), after.constData());
        QVERIFY(after.contains("MAC : 001122334455 \nID : abc \nPassword : pw \n"));
        QVERIFY(after.contains("MAC : 001122334477 \nID : abc \nPassword : pw \n"));
    }

    // A plan whose header names an unknown column sends nothing at all.
    void applyRefusesAnUnknownColumn()
    {
        GuiTestEnv env;
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55})), qPrintable(sim.Error()));
        const QString plan = env.StoreFile(QStringLiteral("plan.csv"));
        // The unknown column is found in the header, before any row is read.
        WriteFile(plan, "mac,id,password,speed\n00:11:22:33:44:55,abc,pw,9600\n");
        const Run run = Cli(env.StoreDir(), {"apply", plan});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err, QStringLiteral("corvane-cli: %1:1: column 4: unknown column \"speed\"\n").arg(plan));
        QTest::qWait(100);
        // The whole plan was refused, so not even the valid row was sent.
        QCOMPARE(sim.LoggedRequests(), QStringList());
    }

    // 200 devices played by one stand-in, one plan row each: every one configured, 200 results.
    void applyTwoHundredDevices()
    {
        GuiTestEnv env;
        QByteArray config;
        QByteArray plan("mac,id,password,data-server-ip,baud\n");
        for (int n = 0; n < 200; ++n) {
            // n/256 is 0 for every n below 200 here. n = 199 gives 02:00:00:00:00:c7.
            const QByteArray mac = QStringLiteral("02:00:00:00:%1:%2")
                                       .arg(n / 256, 2, 16, QLatin1Char('0'))
                                       .arg(n % 256, 2, 16, QLatin1Char('0'))
                                       .toLatin1();
            config += "mac=" + mac + ",id=abc,password=pw\n";
            plan += mac + ",abc,pw,10.0.0.3,38400\n";
        }
        WriteFile(env.StoreFile(QStringLiteral("devices.conf")), config);
        WriteFile(env.StoreFile(QStringLiteral("plan.csv")), plan);
        DeviceSim sim;
        QVERIFY2(sim.Start({"--config", env.StoreFile(QStringLiteral("devices.conf"))}), qPrintable(sim.Error()));
        // The relative plan path resolves against the working directory. The run may take up to 60
        // s.
        const Run run = Cli(env.StoreDir(), {"apply", "plan.csv", "--json", "--timeout", "20"}, 60000);
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        // With --json each row gives one line of output.
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 200);
        for (int n = 0; n < 200; ++n) {
            const QJsonObject result = QJsonDocument::fromJson(lines[n].toUtf8()).object();
            QCOMPARE(result.value("line").toInt(), n + 2);
            QCOMPARE(result.value("result").toString(), QStringLiteral("ok"));
            QCOMPARE(result.value("command").toString(), QStringLiteral("serial"));
        }
        // 600 is three requests per row for 200 rows. Each row has credentials, a data server and
        // a baud rate.
        QCOMPARE(sim.LoggedRequests().size(), 600);
    }

    // Eight command lines confirming 120 devices at the same time in one directory: every
    // confirmation and every MAC is in the files once, and no save left a temporary behind.
    void eightLoginsAtOnceLoseNothing()
    {
        constexpr int kDevices = 120;
        constexpr int kProcesses = 8;
        GuiTestEnv env;
        QByteArray config;
        QStringList macs;
        for (int n = 0; n < kDevices; ++n) {
            // Two hex digits of n make distinct MACs. n = 119 gives 02:00:00:01:00:77.
            macs << QStringLiteral("02:00:00:01:00:%1").arg(n, 2, 16, QLatin1Char('0'));
            // Each device has its own ID and password, so an entry stored under the wrong MAC
            // would show up below.
            config += "mac=" + macs.back().toLatin1() + ",id=id" + QByteArray::number(n) + ",password=pw" +
                      QByteArray::number(n) + "\n";
        }
        WriteFile(env.StoreFile(QStringLiteral("devices.conf")), config);
        DeviceSim sim;
        QVERIFY2(sim.Start({"--config", env.StoreFile(QStringLiteral("devices.conf"))}), qPrintable(sim.Error()));

        // Each process runs its share of the logins one after the other.
        std::vector<std::unique_ptr<QProcess>> processes;
        QStringList failures;
        int next = 0;
        int finished = 0;
        // Hands the next unclaimed device to `process`. Once all 120 are claimed it returns and
        // leaves that process idle.
        std::function<void(QProcess*)> startNext = [&](QProcess* process) {
            if (next == kDevices) {
                return;
            }
            // Only touched from this thread's event loop, so each index goes to exactly one
            // process.
            const int n = next++;
            process->setArguments({"login", macs[n], "--id", QStringLiteral("id%1").arg(n), "--password",
                                   QStringLiteral("pw%1").arg(n), "--timeout", "20"});
            process->start();
        };
        for (int p = 0; p < kProcesses; ++p) {
            auto process = std::make_unique<QProcess>();
            process->setWorkingDirectory(env.StoreDir());
            process->setProgram(QStringLiteral(CORVANE_CLI));
            QProcess* raw = process.get();
            // Counts the run, keeps the failing MAC (argument 1) with its stderr, and restarts the
            // same QProcess on the next device.
            connect(raw, &QProcess::finished, this, [&, raw](int code, QProcess::ExitStatus status) {
                ++finished;
                if (status != QProcess::NormalExit || code != 0) {
                    failures << raw->arguments().value(1) + QLatin1Char(' ') +
                                    QString::fromUtf8(raw->readAllStandardError());
                }
                startNext(raw);
            });
            processes.push_back(std::move(process));
        }
        // Eight runs start at once. Each finish starts the next, so up to eight logins write to
        // the same store files at any moment.
        for (const auto& process : processes) {
            startNext(process.get());
        }
        // Each of the 120 starts ends in exactly one finished signal, so the count reaches 120
        // only when every login is done.
        QTRY_VERIFY_WITH_TIMEOUT(finished == kDevices, 120000);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));

        // Read back through the stores' own classes, after every process has written.
        CPwdFDB passwords;
        passwords.Load();
        QCOMPARE(passwords.GetCount(), kDevices);
        CMacHistoryFDB history;
        history.Load();
        QCOMPARE(history.GetCount(), kDevices);
        for (int n = 0; n < kDevices; ++n) {
            // The store keys MACs as twelve upper-case hex digits with no separators, as in
            // kStoreAbc.
            const int index = passwords.FindMAC(QString(macs[n]).remove(QLatin1Char(':')).toUpper().toStdString());
            QVERIFY2(index != -1, qPrintable(macs[n]));
            passwords.SetCurrent(index);
            QCOMPARE(QString::fromStdString(passwords.GetID()), QStringLiteral("id%1").arg(n));
            QCOMPARE(QString::fromStdString(passwords.GetPassword()), QStringLiteral("pw%1").arg(n));
            // The history looks MACs up by their six bytes, parsed here from the colon form.
            MacBytes bytes{};
            const QStringList parts = macs[n].split(QLatin1Char(':'));
            for (int k = 0; k < 6; ++k) {
                bytes[k] = parts[k].toInt(nullptr, 16);
            }
            QVERIFY2(history.Find(bytes) != -1, qPrintable(macs[n]));
        }
        // Saves evidently write "*.new-*" files, and none may be left behind.
        const QStringList left = QDir(env.StoreDir()).entryList({QStringLiteral("*.new-*")}, QDir::Files);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    }
};

// Creates the application object and runs each private slot as a test, data-driven ones once per
// row.
QTEST_MAIN(TestCli)
#include "test_cli.moc"
