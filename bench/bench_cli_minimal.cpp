// The command-line start-up benchmark's baseline: the least a Qt Core and Network program
// does to ask one page: a QCoreApplication, one socket to the proxy given as the argument,
// one HTTP/1.0 request, and the end once the answer has come.
#include <QCoreApplication>
#include <QTcpSocket>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    QTcpSocket socket;
    QObject::connect(&socket, &QTcpSocket::connected, [&] {
        socket.write("GET http://www.infoseek.com/ HTTP/1.0\r\nHost: www.infoseek.com\r\n\r\n");
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &app, &QCoreApplication::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [&](QAbstractSocket::SocketError e) {
        if (e != QAbstractSocket::RemoteHostClosedError) {
            QCoreApplication::exit(1);
        }
    });
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(std::atoi(argv[1])));
    return app.exec();
}
