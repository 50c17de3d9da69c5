// The program's style: it draws what the application's style would, without reading pictures
// through the image-format plugins.
#include <QFile>
#include <QGroupBox>
#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "ProgramStyle.h"
#include "support/WindowFixture.h"

using namespace skimora;
using namespace skimora::test;

class TestProgramStyle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // First: the plain style the others compare with reads its pictures through the plugins.
    void windowLoadsNoImageFormatPlugin();
    void groupBoxFrameIsFusionsOwn_data();
    void groupBoxFrameIsFusionsOwn();
    void overflowButtonHasAPicture();
};

void TestProgramStyle::initTestCase() {
    useProgramStyle();
    useProgramStyle();  // a second call keeps the one style
    QVERIFY(QApplication::style()->inherits("QProxyStyle"));
}

void TestProgramStyle::groupBoxFrameIsFusionsOwn_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("flat");
    QTest::newRow("titled") << QStringLiteral("Search Type") << false << false;
    QTest::newRow("untitled") << QString() << false << false;
    QTest::newRow("checkable") << QStringLiteral("Options") << true << false;
    QTest::newRow("checkable, untitled") << QString() << true << false;
    QTest::newRow("flat") << QStringLiteral("Flat") << false << true;
}

// A group box whose check box can be found.
class CheckableGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

    QRect checkBox() const {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox,
                                       this);
    }
};

// Pixel for pixel what Fusion itself paints, title and frame; a check box too, but for its
// outline, which the program's style draws 3:1 against the ground (tst_sight's borders).
void TestProgramStyle::groupBoxFrameIsFusionsOwn() {
    QFETCH(QString, title);
    QFETCH(bool, checkable);
    QFETCH(bool, flat);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    QVERIFY(fusion);
    QImage painted[2];
    QRect checkBox;
    for (int i = 0; i < 2; ++i) {
        CheckableGroupBox box(title);
        box.setCheckable(checkable);
        box.setFlat(flat);
        box.setLayout(new QVBoxLayout);
        box.layout()->addWidget(new QWidget);
        if (i == 1) {
            box.setStyle(fusion.get());
        }
        box.resize(160, 90);
        painted[i] = box.grab().toImage();
        if (checkable) {
            const QRect here = box.checkBox();
            QVERIFY(!here.isEmpty());
            QVERIFY(checkBox.isNull() || checkBox == here);
            checkBox = here;
        }
    }
    QCOMPARE(painted[0].size(), QSize(160, 90));
    if (checkable) {
        // The check box's outline is darker; inside it, all is Fusion's.
        const QRect inside = checkBox.adjusted(1, 1, -1, -1);
        QCOMPARE(painted[0].copy(inside), painted[1].copy(inside));
        QVERIFY(painted[0].pixelColor(checkBox.left(), checkBox.center().y()).lightness() <
                painted[1].pixelColor(checkBox.left(), checkBox.center().y()).lightness());
        for (QImage& image : painted) {
            QPainter cover(&image);
            cover.fillRect(checkBox, Qt::black);
        }
    }
    QCOMPARE(painted[0], painted[1]);
    // Not an empty picture on both sides: the frame's edge is darker than its middle.
    const QImage& image = painted[0];
    QVERIFY(image.pixelColor(1, 60).lightness() < image.pixelColor(80, 60).lightness());
}

void TestProgramStyle::overflowButtonHasAPicture() {
    QMenuBar bar;
    for (const auto which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QImage picture = bar.style()->standardIcon(which).pixmap(16).toImage();
        QCOMPARE(picture.size(), QSize(16, 16));
        int inked = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                inked += picture.pixelColor(x, y).alpha() > 128;
            }
        }
        QVERIFY2(inked > 10 && inked < 128, qPrintable(QString::number(inked)));
    }
    const auto* overflow = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(overflow);
    QVERIFY(!overflow->icon().isNull());
}

// Built and painted, the window reads no picture through an image-format plugin; its own icon
// is drawn by the SVG icon engine.
void TestProgramStyle::windowLoadsNoImageFormatPlugin() {
    WindowFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QCoreApplication::processEvents();
    QVERIFY(!f.form->windowIcon().pixmap(32).isNull());
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(!mapped.isEmpty());
    for (const QByteArray& line : mapped.split('\n')) {
        QVERIFY2(!line.contains("/imageformats/"), line.constData());
    }
}

QTEST_MAIN(TestProgramStyle)
#include "tst_programstyle.moc"
