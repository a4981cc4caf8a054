// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The program stays off a session bus that nobody announced: it sets an address that connects
// nowhere only where the D-Bus library would otherwise start a bus of its own.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <optional>

#include "SystemServices.h"

namespace trov {
namespace {

// Runs StayOffAnUnannouncedSessionBus under controlled values of two environment variables and
// compares the bus address it leaves behind. Each row prepares a temporary folder that may hold a
// listening socket or a plain file named bus, points the variables at it, makes the call and reads
// the address back. The environment belongs to the whole process, so the old values are restored
// before the result is compared.
constexpr char kAddress[] = "DBUS_SESSION_BUS_ADDRESS";
constexpr char kRuntime[] = "XDG_RUNTIME_DIR";

// Sets (or, given nullopt, removes) an environment variable.
void SetVariable(const char* name, const std::optional<QByteArray>& value) {
    // Unset and empty are different states here: an empty value still leaves the variable set, and
    // the table has rows for both.
    if (value) {
        qputenv(name, *value);
    } else {
        qunsetenv(name);
    }
}

// Makes a listening Unix socket at `path`, as a running bus has; the descriptor, or -1.
int ListenAt(const QByteArray& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= qsizetype(sizeof address.sun_path)) {
        return -1;
    }
    // No terminating zero is copied. The zeroed structure supplies it, and the length check above
    // keeps at least one byte free for it.
    std::memcpy(address.sun_path, path.constData(), path.size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and must keep it open during the call under test. Closing it
    // ends the listening but leaves the socket's file in the folder.
    return fd;
}

}  // namespace

class SessionBusTest : public QObject {
    Q_OBJECT

private slots:
    void addressOnlyWhereNoBusIsAnnounced_data() {
        QTest::addColumn<QByteArray>("address");  // "(unset)" for none
        QTest::addColumn<QString>("runtime");     // "none", "empty", "socket" or "file"
        QTest::addColumn<QByteArray>("expected");
        // An empty array already stands for a variable set to nothing, so an absent one needs its
        // own marker.
        const QByteArray unset("(unset)");
        const QByteArray off("disabled:");
        const QByteArray bus("unix:path=/run/user/1000/bus");
        QTest::newRow("address announced") << bus << "none" << bus;
        QTest::newRow("address announced, socket too") << bus << "socket" << bus;
        QTest::newRow("no address, no run-time folder") << unset << "none" << off;
        QTest::newRow("empty address") << QByteArray() << "none" << off;
        QTest::newRow("no address, empty run-time folder") << unset << "empty" << off;
        // The address stays unset: the socket in the run-time folder counts as the announcement.
        QTest::newRow("no address, bus socket in the run-time folder")
            << unset << "socket" << unset;
        // The name alone is not enough; an ordinary file at the same path counts as no bus.
        QTest::newRow("no address, a plain file named bus") << unset << "file" << off;
    }

    void addressOnlyWhereNoBusIsAnnounced() {
        QFETCH(QByteArray, address);
        QFETCH(QString, runtime);
        QFETCH(QByteArray, expected);
        // The set check comes first because qgetenv gives an empty result for an absent variable
        // as well as for an empty one.
        const std::optional<QByteArray> savedAddress =
            qEnvironmentVariableIsSet(kAddress) ? std::optional(qgetenv(kAddress)) : std::nullopt;
        const std::optional<QByteArray> savedRuntime =
            qEnvironmentVariableIsSet(kRuntime) ? std::optional(qgetenv(kRuntime)) : std::nullopt;

        QTemporaryDir folder;
        // A failed check returns from the function at once, so those on the folder's contents
        // stand before the first change to the environment.
        QVERIFY(folder.isValid());
        const QByteArray busPath = QFile::encodeName(folder.filePath(QStringLiteral("bus")));
        int listening = -1;
        if (runtime == QLatin1String("socket")) {
            listening = ListenAt(busPath);
            QVERIFY2(listening >= 0, "cannot make a Unix socket in the temporary folder");
        } else if (runtime == QLatin1String("file")) {
            QFile plain(QString::fromLocal8Bit(busPath));
            QVERIFY(plain.open(QIODevice::WriteOnly));
        }
        // The rows "empty", "socket" and "file" all name the same folder and differ only in what
        // it holds.
        SetVariable(kRuntime, runtime == QLatin1String("none")
                                  ? std::nullopt
                                  : std::optional(QFile::encodeName(folder.path())));
        SetVariable(kAddress, address == "(unset)" ? std::nullopt : std::optional(address));

        StayOffAnUnannouncedSessionBus();
        const QByteArray after =
            qEnvironmentVariableIsSet(kAddress) ? qgetenv(kAddress) : QByteArray("(unset)");

        SetVariable(kAddress, savedAddress);
        SetVariable(kRuntime, savedRuntime);
        if (listening >= 0) {
            ::close(listening);
        }
        // Compared last, since a mismatch returns immediately and would otherwise skip restoring
        // the variables and closing the socket.
        QCOMPARE(after, expected);
    }
};

}  // namespace trov

QTEST_GUILESS_MAIN(trov::SessionBusTest)
#include "SessionBusTest.moc"
