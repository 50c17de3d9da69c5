#pragma once

// A loopback HTTP/1.0 server that answers as the engines from fixture pages, both as a proxy
// (absolute addresses, engine by host) and directly (engine by the Host line).

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <functional>

namespace skimora::test {

class FixtureEngines : public QObject {
    Q_OBJECT
public:
    // page(hostOfRequest, target) gives the body, or a null QByteArray for a 404.
    using PageSource = std::function<QByteArray(const QString& host, const QString& target)>;

    explicit FixtureEngines(PageSource pages, QObject* parent = nullptr);
    bool listen();  // on 127.0.0.1, a free port
    quint16 port() const { return server_.serverPort(); }
    const QStringList& targets() const { return targets_; }  // every request target, in order

private:
    void answer(QTcpSocket* socket);

    QTcpServer server_;
    PageSource pages_;
    QStringList targets_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

// The fixture page of each engine (support/EngineFixture.h), chosen by the host of the request
// through the engines' host table.
FixtureEngines::PageSource fixturePages();

}  // namespace skimora::test
