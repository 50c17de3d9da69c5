#include "StandInProbe.h"

#include <unistd.h>

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <string>

#include "Responder.h"

namespace skimora::engines {

namespace {

// Without a host the reply is an error answer, which does not depend on the corpus.
constexpr std::string_view kProbe = "GET / HTTP/1.0\r\n\r\n";

bool answersAsWe(QTcpSocket& socket, const Corpus& corpus, const QDeadlineTimer& deadline) {
    const std::string expected = answerRequest(corpus, kProbe);
    socket.write(kProbe.data(), static_cast<qint64>(kProbe.size()));
    QByteArray answer;
    // Read to the end of the stream, but never more than the answer wanted.
    while (answer.size() <= static_cast<qsizetype>(expected.size()) && !deadline.hasExpired()) {
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            // Time is up or the stream has ended; the comparison below decides.
            break;
        }
        // One byte beyond the expected size is enough to show a longer answer: with 200 expected
        // and 150 held, at most 51 are read.
        answer += socket.read(static_cast<qint64>(expected.size()) + 1 - answer.size());
    }
    return answer.toStdString() == expected;
}

}  // namespace

bool standInAnswersAt(quint16 port, const Corpus& corpus, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        return false;
    }
    return answersAsWe(socket, corpus, deadline);
}

bool standInAnswersOn(int fd, const Corpus& corpus, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // Qt's own local sockets are this: a QTcpSocket over the Unix-domain descriptor.
    QTcpSocket socket;
    // On failure the socket has not taken fd, so it is closed by hand.
    if (!socket.setSocketDescriptor(fd)) {
        ::close(fd);
        return false;
    }
    return answersAsWe(socket, corpus, deadline);
}

}  // namespace skimora::engines
