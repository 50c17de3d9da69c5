/*
 * Collects each connection's bytes until the request headers are complete, works out which host is
 * meant, and answers with what the page source gives for it. One connection carries one request:
 * answer() writes the reply and closes. listen() has to succeed before port() is of use.
 */
#include "support/FixtureEngines.h"

#include <QTcpSocket>
#include <QUrl>

#include "EngineId.h"
#include "support/EngineFixture.h"

namespace skimora::test {

FixtureEngines::FixtureEngines(PageSource pages, QObject* parent)
    : QObject(parent), pages_(std::move(pages)) {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { answer(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QObject::destroyed, this, [this, s] { pending_.remove(s); });
        }
    });
}

bool FixtureEngines::listen() {
    // Port 0 lets the system pick a free port.
    return server_.listen(QHostAddress::LocalHost, 0);
}

void FixtureEngines::answer(QTcpSocket* socket) {
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    const auto end = buffer.indexOf("\r\n\r\n");
    // Headers may arrive in several pieces; the buffer keeps them until the blank line comes.
    if (end < 0) {
        return;
    }
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    const QString target = QString::fromLatin1(request.value(1));
    QString host;
    for (const QByteArray& line : lines) {
        if (line.toLower().startsWith("host:")) {
            host = QString::fromLatin1(line.mid(5).trimmed());
        }
    }
    if (target.startsWith(QLatin1String("http://"))) {
        host = QUrl(target).host();
    }
    targets_ << target;
    const QByteArray body = pages_(host, target);
    // Only a null body means 404; an empty one that is not null is sent as a 200.
    if (body.isNull()) {
        socket->write("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\nNot found");
    } else {
        socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n");
        socket->write(body);
    }
    pending_.remove(socket);
    // Bytes still waiting are sent before the socket closes, and the close marks the body's end,
    // as no Content-Length is given.
    socket->disconnectFromHost();
}

FixtureEngines::PageSource fixturePages() {
    QHash<QString, QByteArray> pages;
    for (const EngineRow& engine : kEngineTable) {
        const QByteArray& page = engineFixture(engine.id).page;
        for (const std::string_view host : {engine.host, engine.laterPageHost}) {
            if (!host.empty()) {
                pages.insert(QString::fromLatin1(host.data(), qsizetype(host.size())).toLower(),
                             page);
            }
        }
    }
    // The table is captured by value, so the function outlives this call; an unknown host gets a
    // null body.
    return [pages](const QString& host, const QString&) {
        return pages.value(host.toLower(), QByteArray());
    };
}

}  // namespace skimora::test
