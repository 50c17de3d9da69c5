// The proxy setting as a person writes it into the Setup tab's boxes or skimora-cli's --proxy:
// what it names, and for every way of writing it wrongly, the one line that says how to write
// it. Pure functions: the client's own use of the rule is in tst_httpclient.
#include <QTest>

#include "ProxySetting.h"

using skimora::checkProxy;
using skimora::ProxyCheck;
using skimora::ProxyMistake;

class TestProxySetting : public QObject {
    Q_OBJECT
private slots:
    void wellWritten_data();
    void wellWritten();
    void mistakes_data();
    void mistakes();
};

void TestProxySetting::wellWritten_data() {
    QTest::addColumn<QByteArray>("hostText");
    QTest::addColumn<QByteArray>("portText");
    QTest::addColumn<QByteArray>("host");  // empty: no proxy, a direct connection
    QTest::addColumn<int>("port");
    QTest::newRow("empty: direct") << QByteArray() << QByteArray("3128") << QByteArray() << 0;
    QTest::newRow("empty, whatever the port box holds")
        << QByteArray() << QByteArray("not a port") << QByteArray() << 0;
    QTest::newRow("name, port from the box")
        << QByteArray("proxy.example") << QByteArray("3128") << QByteArray("proxy.example") << 3128;
    QTest::newRow("address and its port: the box is not read")
        << QByteArray("127.0.0.1:8080") << QByteArray("x") << QByteArray("127.0.0.1") << 8080;
    QTest::newRow("lowest and highest port")
        << QByteArray("127.0.0.1:1") << QByteArray("65535") << QByteArray("127.0.0.1") << 1;
    QTest::newRow("highest port from the box")
        << QByteArray("127.0.0.1") << QByteArray("65535") << QByteArray("127.0.0.1") << 65535;
    QTest::newRow("bare IPv6 address, port from the box")
        << QByteArray("::1") << QByteArray("3128") << QByteArray("::1") << 3128;
    QTest::newRow("bare IPv6 address: its last group is not a port")
        << QByteArray("2001:db8::1:3128") << QByteArray("80") << QByteArray("2001:db8::1:3128")
        << 80;
    QTest::newRow("IPv6 address in brackets")
        << QByteArray("[::1]") << QByteArray("3128") << QByteArray("::1") << 3128;
    QTest::newRow("IPv6 address in brackets with its port")
        << QByteArray("[2001:db8::7]:8080") << QByteArray("") << QByteArray("2001:db8::7") << 8080;
}

void TestProxySetting::wellWritten() {
    QFETCH(QByteArray, hostText);
    QFETCH(QByteArray, portText);
    QFETCH(QByteArray, host);
    QFETCH(int, port);
    const ProxyCheck checked = checkProxy(hostText.toStdString(), portText.toStdString());
    QVERIFY2(!checked.mistake, checked.mistake ? checked.mistake->message.c_str() : "");
    QCOMPARE(checked.proxy.has_value(), !host.isEmpty());
    if (checked.proxy) {
        QCOMPARE(QByteArray::fromStdString(checked.proxy->host), host);
        QCOMPARE(int(checked.proxy->port), port);
    }
}

void TestProxySetting::mistakes_data() {
    QTest::addColumn<QByteArray>("hostText");
    QTest::addColumn<QByteArray>("portText");
    QTest::addColumn<bool>("inHostText");  // else the port box holds the mistake
    QTest::addColumn<QByteArray>("message");
    const auto row = [](const char* name, const QByteArray& host, const QByteArray& port,
                        bool inHost, const QByteArray& message) {
        QTest::newRow(name) << host << port << inHost << message;
    };
    row("an address", "http://127.0.0.1", "3128", true,
        "the proxy host \"http://127.0.0.1\" is an address: type the host name alone");
    row("an address with its port", "http://127.0.0.1:3128", "80", true,
        "the proxy host \"http://127.0.0.1:3128\" is an address: type the host name alone");
    row("an address without its scheme", "//proxy.example:3128/", "80", true,
        "the proxy host \"//proxy.example:3128/\" is an address: type the host name alone");
    row("a path after the port", "127.0.0.1:3128/", "80", true,
        "the proxy host \"127.0.0.1:3128/\" is an address: type the host name alone");
    row("an address with a user and password: neither repeated",
        "http://alice:s3cret@proxy.example:3128", "80", true,
        "the proxy host \"http://...@proxy.example:3128\" is an address: type the host name "
        "alone");
    row("a user and password: neither repeated", "alice:s3cret@proxy.example:3128", "80", true,
        "the proxy host \"...@proxy.example:3128\" holds a user name and password: type the host "
        "name alone (no password is sent to a proxy)");
    row("a user name", "alice@proxy.example", "3128", true,
        "the proxy host \"...@proxy.example\" holds a user name: type the host name alone (no "
        "password is sent to a proxy)");
    row("a port out of range", "127.0.0.1:99999", "3128", true,
        "the proxy port \"99999\" is not a number from 1 to 65535");
    row("port 0", "127.0.0.1:0", "3128", true,
        "the proxy port \"0\" is not a number from 1 to 65535");
    row("an empty port after the colon", "127.0.0.1:", "3128", true,
        "the proxy port \"\" is not a number from 1 to 65535");
    row("the port box out of range", "127.0.0.1", "65536", false,
        "the proxy port \"65536\" is not a number from 1 to 65535");
    row("the port box not a number", "proxy.example", "31 28", false,
        "the proxy port \"31 28\" is not a number from 1 to 65535");
    row("the port box empty", "proxy.example", "", false,
        "the proxy port \"\" is not a number from 1 to 65535");
    row("a signed port", "127.0.0.1:+80", "3128", true,
        "the proxy port \"+80\" is not a number from 1 to 65535");
    row("a blank in the name", "proxy .example", "3128", true,
        "the proxy host \"proxy .example\" is not a host name or address: type one such as "
        "proxy.example, 127.0.0.1 or ::1");
    row("a trailing blank", "127.0.0.1 ", "3128", true,
        "the proxy host \"127.0.0.1 \" is not a host name or address: type one such as "
        "proxy.example, 127.0.0.1 or ::1");
    row("a port but no host", ":3128", "80", true,
        "the proxy host \":3128\" is not a host name or address: type one such as "
        "proxy.example, 127.0.0.1 or ::1");
    row("colons that make no IPv6 address", "::1::2", "3128", true,
        "the proxy host \"::1::2\" is not a host name or address: type one such as "
        "proxy.example, 127.0.0.1 or ::1");
    row("no IPv6 address in the brackets", "[proxy.example]:3128", "80", true,
        "the proxy host \"[proxy.example]:3128\" is not a host name or address: type one such as "
        "proxy.example, 127.0.0.1 or ::1");
    row("brackets never closed", "[::1:3128", "80", true,
        "the proxy host \"[::1:3128\" is not a host name or address: write an IPv6 address as "
        "[::1] or [::1]:3128");
    row("something after the brackets", "[::1]3128", "80", true,
        "the proxy host \"[::1]3128\" is not a host name or address: write an IPv6 address as "
        "[::1] or [::1]:3128");
}

// Each mistake names the text that holds it and says how to write it; no proxy is named.
void TestProxySetting::mistakes() {
    QFETCH(QByteArray, hostText);
    QFETCH(QByteArray, portText);
    QFETCH(bool, inHostText);
    QFETCH(QByteArray, message);
    const ProxyCheck checked = checkProxy(hostText.toStdString(), portText.toStdString());
    QVERIFY(checked.mistake.has_value());
    QVERIFY(!checked.proxy.has_value());
    QCOMPARE(QByteArray::fromStdString(checked.mistake->message), message);
    QCOMPARE(checked.mistake->where == ProxyMistake::Where::HostText, inHostText);
    QVERIFY(!message.contains("s3cret") && !message.contains("alice"));
}

QTEST_GUILESS_MAIN(TestProxySetting)
#include "tst_proxysetting.moc"
