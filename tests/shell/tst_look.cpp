/*
 * Checks the program look that installProgramLook() sets up once for the whole run. It covers the
 * compiled-in icon on each kind of window, the document area's background stretched as one
 * texture, a visible focus mark without Tab, one star per character in password boxes, and Chinese
 * captions on system boxes and the file dialog. saveShot writes screenshots only when
 * OLMET_SCREENSHOTS names a folder.
 */
#include "shell/windows/basewindows.h"
#include "shell/windows/dialogprompter.h"
#include "shell/windows/mainfrm.h"
#include "shell/windows/programlook.h"
#include "shell/windows/syslogfrm.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// Renders at 32x32 in ARGB32, so icons from different windows compare pixel for pixel whatever
// their pixmaps' format.
QImage iconImage(const QIcon &icon) { return icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32); }

// An empty or unset variable saves nothing, and the save's result is not checked, so screenshots
// never decide a test.
void saveShot(QWidget &w, const QString &name)
{
    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (!shots.isEmpty())
        w.grab().save(QDir(shots).filePath(name));
}
} // namespace

class tst_Look : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void iconOnEveryWindow();
    void backgroundIsOnePictureOverTheDocumentArea_data();
    void backgroundIsOnePictureOverTheDocumentArea();
    void focusMarkWithoutTab_data();
    void focusMarkWithoutTab();
    void passwordBoxesShowStars();
    void systemBoxesSpeakChinese();
    void fileDialogSpeaksChinese();
};

// Runs once before the first test, so every test, the application icon included, sees the
// installed look.
void tst_Look::initTestCase() { installProgramLook(); }

void tst_Look::iconOnEveryWindow()
{
    // Drawn in every size, compiled into the program.
    const QIcon icon = programIcon();
    // Seven sizes up to 256x256 are expected. Each window's icon is then compared with the
    // application's icon at 32x32.
    QCOMPARE(icon.availableSizes().size(), 7);
    QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
    const QImage expected = iconImage(icon);
    QCOMPARE(iconImage(QApplication::windowIcon()), expected);

    Tmainfrm main;
    QCOMPARE(iconImage(main.windowIcon()), expected);
    QMdiSubWindow *child = main.documentArea()->addSubWindow(new QWidget);
    QCOMPARE(iconImage(child->windowIcon()), expected);
    Tbasemodfrm dialog;
    QCOMPARE(iconImage(dialog.windowIcon()), expected);
    QMessageBox box;
    QCOMPARE(iconImage(box.windowIcon()), expected);
}

// Sizes below, at and above the picture's own 1280x800, plus a wider shape, so the stretch is
// checked both ways and with a changed aspect.
void tst_Look::backgroundIsOnePictureOverTheDocumentArea_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("small") << QSize(800, 600);
    QTest::newRow("the picture's own size") << QSize(1280, 800);
    QTest::newRow("1600x1000") << QSize(1600, 1000);
    QTest::newRow("wide") << QSize(2560, 1080);
}

// A background brush smaller than the area is tiled, and the tiles meet in
// seams; the picture is stretched to exactly the area instead.
void tst_Look::backgroundIsOnePictureOverTheDocumentArea()
{
    QFETCH(QSize, size);
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("update SysSetup set updowncall=0, Outsysts=0, OutBackts=0 where Autoid=1"));
    ScriptedPrompter p;
    Tmainfrm w;
    w.resize(size);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget *viewport = w.documentArea()->viewport();
    // The texture must match the viewport in device pixels: an 800x600 viewport at ratio 2 needs
    // 1600x1200. The check polls, since the texture may follow the resize only later.
    QTRY_COMPARE(w.documentArea()->background().texture().size(), viewport->size() * viewport->devicePixelRatio());
    QCOMPARE(w.documentArea()->background().style(), Qt::TexturePattern);

    // Only this row also opens the log browser over the picture for a screenshot, then deletes it.
    if (size == QSize(1600, 1000)) {
        ShowLogBrowser(w.objectName(), "2024-01-01", "2024-12-31", QString(), QString(), QString(), true);
        QTRY_VERIFY(!Syslogfrm.isNull());
        QTest::qWait(50);
        saveShot(w, "mainfrm-1600x1000.png");
        delete Syslogfrm.data();
    }
    w.documentArea()->closeAllSubWindows();
}

void tst_Look::focusMarkWithoutTab_data()
{
    QTest::addColumn<bool>("radio");
    QTest::newRow("check box") << false;
    QTest::newRow("radio button") << true;
}

// The dialogs move the focus with Enter; a box reached that way shows that
// it has the focus as when reached by Tab.
void tst_Look::focusMarkWithoutTab()
{
    QFETCH(bool, radio);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QAbstractButton *box = radio ? static_cast<QAbstractButton *>(new QRadioButton(QStringLiteral("跳过")))
                                 : new QCheckBox(QStringLiteral("创建例子账套"));
    auto *other = new QLineEdit;
    layout->addWidget(box);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // OtherFocusReason rather than Tab, as when Enter moves the focus. The box is grabbed
    // unfocused and focused, and the two images must differ.
    other->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(other->hasFocus());
    const QImage without = box->grab().toImage();
    box->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(box->hasFocus());
    const QImage with = box->grab().toImage();
    QVERIFY(with != without);
    saveShot(window, radio ? "focus-radio.png" : "focus-checkbox.png");
}

void tst_Look::passwordBoxesShowStars()
{
    QLineEdit edit;
    edit.setEchoMode(QLineEdit::Password);
    // Three characters, two of them CJK, give three stars, one per character.
    edit.setText(QStringLiteral("密码1"));
    QCOMPARE(edit.displayText(), QStringLiteral("***"));
}

void tst_Look::systemBoxesSpeakChinese()
{
    QStringList captions;
    // The zero timer fires inside the box's own event loop, because askUser blocks. With no modal
    // box active it does nothing, and the comparison then fails on an empty list.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        captions << box->windowTitle() << box->button(QMessageBox::Ok)->text()
                 << box->button(QMessageBox::Cancel)->text();
        saveShot(*box, "warningbox.png");
        box->reject();
    });
    DialogPrompter prompter;
    prompter.askUser(AskWarningOkCancel,
                     QStringLiteral("    警告：帐套删除会使该帐套所有数据丢失，  \r\r 确定要删除帐套 \"T2/二号店\" 吗？"),
                     QStringLiteral("警告"));
    QCOMPARE(captions, (QStringList{QStringLiteral("警告"), QStringLiteral("确定"), QStringLiteral("取消")}));
}

void tst_Look::fileDialogSpeaksChinese()
{
    // The Chinese captions rely on the default locale being Chinese in China.
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QCOMPARE(QLocale().territory(), QLocale::China);

    QTemporaryDir dir;
    for (const char *name : {"商品资料.xlsx", "客户资料.xlsx"}) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("备份")));
    QFileDialog dlg(nullptr, QStringLiteral("打开"), dir.path(), QStringLiteral("excel(*.xlsx);;excel(*.xls)"));
    // The non-native dialog is built from Qt widgets, so its button box can be found and its texts
    // read.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setViewMode(QFileDialog::Detail);
    dlg.resize(760, 460);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *buttons = dlg.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QVERIFY2(buttons->button(QDialogButtonBox::Open)->text().contains(QStringLiteral("打开")),
             qPrintable(buttons->button(QDialogButtonBox::Open)->text()));
    QVERIFY(buttons->button(QDialogButtonBox::Cancel)->text().contains(QStringLiteral("取消")));
    QTest::qWait(300); // the folder's rows arrive from a worker thread
    saveShot(dlg, "filedialog-zh.png");
}

QTEST_MAIN(tst_Look)
#include "tst_look.moc"
