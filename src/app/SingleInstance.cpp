#include "app/SingleInstance.h"

#include "foundation/Log.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cstdlib>

#include <unistd.h>

namespace {
constexpr int kConnectMs = 2000;
const QByteArray kRestore = "restore\n";
} // namespace

QString CSingleInstance::DefaultName()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        return QDir(QString::fromLocal8Bit(runtime)).filePath(QStringLiteral("tavora.socket"));
    // Without a session runtime folder Qt makes a private one (mode 0700,
    // checked to be the user's own): a socket in the shared temporary
    // folder could be taken or answered by another user, who could then
    // keep the program from starting.
    const QString own = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!own.isEmpty())
        return QDir(own).filePath(QStringLiteral("tavora.socket"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("tavora-%1.socket").arg(getuid()));
}

CSingleInstance::CSingleInstance(const QString& name, QObject* parent) : QObject(parent), m_sName(name) {}

CSingleInstance::~CSingleInstance()
{
    if (m_pServer)
        m_pServer->close();
}

bool CSingleInstance::Claim()
{
    if (m_pServer)
        return true;
    auto* server = new QLocalServer(this);
    // No socket options: with them Qt renames a fresh socket over the
    // name, taking it from a running instance instead of failing.
    if (!server->listen(m_sName)) {
        if (server->serverError() == QAbstractSocket::AddressInUseError) {
            QLocalSocket probe;
            probe.connectToServer(m_sName);
            if (probe.waitForConnected(kConnectMs)) {
                probe.disconnectFromServer();
                delete server;
                return false;
            }
            // Nobody answers: a program that ended left its socket behind.
            CLog::Instance().Write("LOG: Removing stale instance socket %s\n", m_sName.toUtf8().constData());
            QLocalServer::removeServer(m_sName);
        }
        if (!server->listen(m_sName)) {
            // Without the socket the program still runs, only alone unchecked.
            CLog::Instance().Write("Error: cannot listen on %s: %s\n", m_sName.toUtf8().constData(),
                                   server->errorString().toUtf8().constData());
            delete server;
            return true;
        }
    }
    m_pServer = server;
    connect(m_pServer, &QLocalServer::newConnection, this, &CSingleInstance::OnConnection);
    return true;
}

void CSingleInstance::OnConnection()
{
    while (QLocalSocket* peer = m_pServer->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
            while (peer->canReadLine()) {
                if (peer->readLine() == kRestore)
                    emit restoreRequested();
            }
        });
    }
}

bool CSingleInstance::SendRestore()
{
    QLocalSocket socket;
    socket.connectToServer(m_sName);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(kRestore);
    const bool sent = socket.waitForBytesWritten(kConnectMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectMs);
    return sent;
}
