#pragma once
// One running program per user: the first instance listens on a per-user
// local socket; a later one finds it there and asks it to restore itself.

#include <QObject>
#include <QString>

class QLocalServer;

class CSingleInstance : public QObject
{
    Q_OBJECT
public:
    // $XDG_RUNTIME_DIR/tavora.socket when that folder is set, else
    // tavora-<uid>.socket in the temporary folder.
    static QString DefaultName();

    explicit CSingleInstance(const QString& name = DefaultName(), QObject* parent = nullptr);
    ~CSingleInstance() override;

    // True when this process is now the one instance (a socket left behind
    // by a program that ended is removed first); false when another
    // instance answers.
    [[nodiscard]] bool Claim();
    // Asks the running instance to restore its window; true when sent.
    bool SendRestore();

    const QString& Name() const { return m_sName; }

signals:
    void restoreRequested();

private:
    void OnConnection();

    QString m_sName;
    QLocalServer* m_pServer = nullptr;
};
