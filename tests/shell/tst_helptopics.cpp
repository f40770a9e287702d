/*
 * Checks the shipped help pages against the program: every HelpTopic has an HTML file with a
 * non-empty title, every menu path written in a page leads through mainMenu to a real entry, and
 * the help window navigates and closes as a user drives it. The data-driven tests take their rows
 * from HelpTopic::all() and from a recursive scan of the help folder. The window tests share the
 * single window helpWindow() returns, which is null again once that window has closed.
 */
#include "platform/programfolder.h"
#include "platform/windows/helpwindow.h"
#include "shell/commands.h"
#include "shell/windows/help.h"
#include "support/scriptedprompter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

class tst_HelpTopics : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyTopicIsShipped_data();
    void everyTopicIsShipped();
    void menuPathsExist_data();
    void menuPathsExist();
    void viewerGoesBackAndForthAndClosesOnEsc();
    void missingTopicShowsTheHelpError();

private:
    // Lives as long as the test object, so the folder handed to setProgramFolders stays in place
    // for every test and is removed when the object is destroyed.
    QTemporaryDir m_books;
};

namespace {
// Ends in a slash so paths like programFolder + "help/" + topic join without adding a separator of
// their own.
const QString programFolder = QStringLiteral(OLMET_TEMPLATE_FOLDER) + u'/';
}

// The help window only reads the built program folder; books, if anything
// wrote them, would go to a folder of the test's own.
void tst_HelpTopics::initTestCase() { setProgramFolders(programFolder, m_books.path()); }

void tst_HelpTopics::everyTopicIsShipped_data()
{
    QTest::addColumn<QString>("topic");
    for (const QString &topic : HelpTopic::all())
        QTest::newRow(qPrintable(topic)) << topic;
}

void tst_HelpTopics::everyTopicIsShipped()
{
    QFETCH(QString, topic);
    QFile file(programFolder + QStringLiteral("help/") + topic);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QString html = QString::fromUtf8(file.readAll());
    // The window's title is the topic's own title.
    const QString title = html.section(QStringLiteral("<title>"), 1).section(QStringLiteral("</title>"), 0, 0);
    QVERIFY(!title.trimmed().isEmpty());
}

void tst_HelpTopics::menuPathsExist_data()
{
    QTest::addColumn<QString>("file");
    // Walks every *.htm file below help, subfolders included; each file becomes one data row,
    // named by its path relative to the program folder.
    QDirIterator it(programFolder + QStringLiteral("help"), {QStringLiteral("*.htm")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int count = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        QTest::newRow(qPrintable(QDir(programFolder).relativeFilePath(file))) << file;
        ++count;
    }
    // Fails the data step when the scan finds 30 pages or fewer, so a wrong or empty help folder
    // cannot go unnoticed.
    QVERIFY(count > 30);
}

namespace {
// The entry a path "【系统管理】 → 数据备份" names in the menu table, step by step.
QString checkMenuPath(const QString &path)
{
    // Splits on the arrow U+2192, so "【系统管理】 → 数据备份" gives the steps "【系统管理】 " and " 数据备份"; after
    // trimming, the first step keeps its brackets and is compared with the top-level captions as
    // it stands.
    const QStringList steps = path.split(QChar(0x2192));
    const QList<MenuEntry> *level = &mainMenu();
    for (int i = 0; i < steps.size(); ++i) {
        const QString step = steps[i].trimmed();
        // A null level means the previous step matched a command rather than a submenu, so any
        // further step is an error.
        if (!level)
            return QStringLiteral("\"%1\" goes on past a command").arg(step);
        const MenuEntry *found = nullptr;
        // Separators and entries hidden by design never match; if several captions match, the last
        // one wins.
        for (const MenuEntry &e : *level)
            if (e.kind != MenuEntry::Separator && e.caption.trimmed() == step && !e.hiddenByDesign)
                found = &e;
        if (!found)
            return QStringLiteral("no menu entry \"%1\"").arg(step);
        // Only a submenu opens a further level; a command ends the path, and an empty return means
        // every step was found.
        level = found->kind == MenuEntry::Submenu ? &found->children : nullptr;
    }
    return {};
}
} // namespace

// A topic that names a menu command must name one the menu has, through the
// menus in which a user finds it.
void tst_HelpTopics::menuPathsExist()
{
    QFETCH(QString, file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Every menu mention is written as a path the check below can read.
    static const QRegularExpression unchecked(QStringLiteral("“[^”]*”菜单|菜单“(?!【)"));
    const QRegularExpressionMatch bare = unchecked.match(text);
    QVERIFY2(!bare.hasMatch(), qPrintable(QStringLiteral("menu named outside a path: ") + bare.captured()));
    // A path is a bracketed head followed by arrow-separated steps; a step stops at whitespace,
    // quotes, Chinese punctuation, angle brackets or another arrow, so in "【系统管理】 → 数据备份。" the
    // match ends before the full stop.
    static const QRegularExpression pathPattern(QStringLiteral("【[^】<]+】(?:\\s*→\\s*[^\\s“”，。；、（）<>→]+)*"));
    for (auto it = pathPattern.globalMatch(text); it.hasNext();) {
        const QString path = it.next().captured();
        const QString problem = checkMenuPath(path);
        QVERIFY2(problem.isEmpty(), qPrintable(path + QStringLiteral(": ") + problem));
    }
}

void tst_HelpTopics::viewerGoesBackAndForthAndClosesOnEsc()
{
    // Opens the contents page first, so the back button starts disabled with no history behind it.
    QVERIFY(showHelpTopic(HelpTopic::Contents));
    QPointer<QWidget> window = helpWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *browser = window->findChild<QTextBrowser *>();
    auto *back = window->findChild<QPushButton *>(QStringLiteral("btback"));
    auto *forward = window->findChild<QPushButton *>(QStringLiteral("btforward"));
    QVERIFY(browser && back && forward && window->findChild<QPushButton *>(QStringLiteral("btclose")));
    QCOMPARE(back->text(), QStringLiteral("后退"));
    QCOMPARE(forward->text(), QStringLiteral("前进"));
    QVERIFY(!back->isEnabled());

    // A link of the contents, then back and forward again.
    QVERIFY(showHelpTopic(HelpTopic::forCaption(QStringLiteral("商品资料"))));
    // Showing a second topic reuses the open window instead of creating another.
    QCOMPARE(helpWindow(), window.data());
    QCOMPARE(window->windowTitle(), QStringLiteral("商品资料"));
    QVERIFY(back->isEnabled());
    back->click();
    // Back returns to the contents page, whose file name ends in index.htm.
    QVERIFY(browser->source().toString().endsWith(QStringLiteral("index.htm")));
    QVERIFY(forward->isEnabled());
    forward->click();
    QCOMPARE(window->windowTitle(), QStringLiteral("商品资料"));
    // A screenshot is saved only when OLMET_SCREENSHOTS names a folder.
    if (const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS"); !shots.isEmpty())
        window->grab().save(QDir(shots).filePath(QStringLiteral("helpwindow.png")));

    // Waits for activation before sending Escape; the QPointer turns null once the window is
    // destroyed, and QTRY_VERIFY polls until it does.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(browser, Qt::Key_Escape);
    QTRY_VERIFY(!window);
    QVERIFY(!helpWindow());
}

void tst_HelpTopics::missingTopicShowsTheHelpError()
{
    ScriptedPrompter p;
    // A topic path with no file behind it: the ScriptedPrompter records the single prompt raised,
    // and no window may open.
    OpenHelpTopic(QStringLiteral("htm/没有这个窗口.htm"));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("帮助文件损坏,点击系统菜单->帮助重试！")});
    QVERIFY(!helpWindow());
}

QTEST_MAIN(tst_HelpTopics)
#include "tst_helptopics.moc"
