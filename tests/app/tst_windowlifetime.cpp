// The main window's end: its widgets go after the grid they show, so nothing may read the
// grid once it is gone.
#include <QTableView>
#include <QTest>

#include "Acceptance.h"
#include "support/WindowFixture.h"

using namespace skimora;
using namespace skimora::test;

class TestWindowLifetime : public QObject {
    Q_OBJECT
private slots:
    void destroyedWhileShownWithRows();
};

namespace {

class QuietView : public HarvestView {
public:
    void showEngineTotal(EngineId, const std::string&) override {}
    void showCount(const std::string&) override {}
};

}  // namespace

void TestWindowLifetime::destroyedWhileShownWithRows() {
    // Rows arriving just before the end leave the table a geometry update still to do; it
    // must not run against a grid already destroyed (AddressSanitizer reports it).
    WindowFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QuietView view;
    Harvest h{f.form->runState().harvest, f.form->grid(), view};
    for (int i = 0; i < 50; ++i) {
        acceptHit(h, EngineId::Lycos,
                  "A title long enough to widen the column " + std::to_string(i),
                  "http://row" + std::to_string(i) + ".example/");
    }
    QCOMPARE(f.find<QTableView>("StringGrid1")->model()->rowCount(), 51);
    f.form.reset();
    QVERIFY(f.errors.isEmpty());
}

QTEST_MAIN(TestWindowLifetime)
#include "tst_windowlifetime.moc"
