// Window placement under a real window manager, whose frames a window only learns about
// after it was first shown: run on Xvfb with openbox (tests/ui/with_window_manager.sh).
#include "../shell/memory_store.h"
#include "support/temp_tree.h"
#include "ui/about_box.h"
#include "ui/folder_view.h"
#include "ui/qt_text.h"
#include "ui/result_window.h"
#include "ui_test_support.h"

#include <QGuiApplication>
#include <QTimer>
#include <QtTest>

using namespace kw;

namespace
{

// Placed for good: the window's placer is done, having seen the window manager's frame stay
// (or, from a window manager starved of the processor, none come in time), and the frame
// Qt knows of encloses the window (a slow window manager shows a frame of one pixel for a
// moment).
bool settled(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    return window->isVisible() && window->findChild<QObject *>(QStringLiteral("FramePlacer")) == nullptr
        && frame.contains(window->geometry());
}

// A window manager that starts slowly on a fresh machine takes seconds to frame a window.
constexpr int kFrameTimeout = 20000;

} // namespace

class FrameTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("needs an X server with a window manager");
    }

    void positionStaysWhereItWasOverThreeStarts()
    {
        test::MemoryStore store;
        store.values = {{"XPos", "300"}, {"YPos", "200"}, {"Ansicht", "Ordner"}};
        for (int start = 0; start < 3; ++start) {
            test::MessageLog answers;
            test::Windows w;
            w.main->FormCreate(store);
            w.main->show();
            // the frame comes, the window is placed once more
            QTRY_VERIFY_WITH_TIMEOUT(settled(w.main.get()), kFrameTimeout);
            QCOMPARE(w.main->frameGeometry().topLeft(), QPoint(300, 200));
            w.main->FormClose(store);
            QCOMPARE(store.values["XPos"], std::string("300"));
            QCOMPARE(store.values["YPos"], std::string("200"));
        }
    }

    void aboutBoxIsCentredByItsFrameTheFirstTimeToo()
    {
        test::MemoryStore store;
        store.values = {{"XPos", "200"}, {"YPos", "100"}, {"Ansicht", "Ordner"}};
        test::MessageLog answers;
        test::Windows w;
        ui::TInfo info(w.main.get());
        w.main->attach(w.meldung.get(), w.suchergebnis.get(), &info);
        w.main->FormCreate(store);
        w.main->show();
        QTRY_VERIFY_WITH_TIMEOUT(settled(w.main.get()), kFrameTimeout);
        QCOMPARE(w.main->frameGeometry().topLeft(), QPoint(200, 100));
        // Once the box has its frame and has been placed by it, it is looked at and closed.
        QRect box;
        QTimer look;
        int ticks = 0;
        connect(&look, &QTimer::timeout, &info, [&] {
            if (!settled(&info) && ++ticks < kFrameTimeout / 20)
                return;
            box = info.frameGeometry();
            look.stop();
            info.accept();
        });
        look.start(20);
        w.main->Image1Click(); // the box's own frame is not known before its first showing
        const QRect main = w.main->frameGeometry();
        const auto where = [&] {
            return QStringLiteral("box %1,%2 %3x%4, main %5,%6 %7x%8")
                .arg(box.x())
                .arg(box.y())
                .arg(box.width())
                .arg(box.height())
                .arg(main.x())
                .arg(main.y())
                .arg(main.width())
                .arg(main.height());
        };
        QVERIFY2(qAbs(box.center().x() - main.center().x()) <= 1, qPrintable(where()));
        QVERIFY2(qAbs(box.center().y() - main.center().y()) <= 1, qPrintable(where()));
    }

    // The width a search gives the result window is its frame's, also the first time, when
    // the frame is not known yet as the width is set.
    void theFirstResultWindowIsAsWideAsTheSearchSaysFrameAndAll()
    {
        test::TempTree tree;
        tree.file("a.txt", "gleich");
        tree.file("b.txt", "gleich");
        test::MemoryStore store;
        store.values = {{"XPos", "100"}, {"YPos", "100"}, {"Ansicht", "Ordner"}};
        test::MessageLog answers;
        test::Windows w;
        w.main->FormCreate(store);
        w.main->show();
        QTRY_VERIFY_WITH_TIMEOUT(settled(w.main.get()), kFrameTimeout);
        QVERIFY(w.main->RzDirectoryListBox1->setFolder(ui::displayPath(tree.root())));
        w.main->Button1Click();
        QVERIFY(w.suchergebnis->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(settled(w.suchergebnis.get()), kFrameTimeout);
        QCOMPARE(w.suchergebnis->frameGeometry().width(), 562);
    }
};

QTEST_MAIN(FrameTest)
#include "frame_test.moc"
