/*
 * Tests the shell's prompt dialogs with QtTest. Some tests build a message or wait window directly
 * and read its labels, buttons and geometry. Others call a DialogPrompter method that opens a
 * modal box; a NextBox created just before the call acts on that box from inside its modal loop.
 * RecordingPrompter and ScriptedPrompter record the arguments that reach them through the global
 * ShowWait and ShowCostProgress functions. cleanup uninstalls any prompter and runs one event-loop
 * pass, so deferred deletions finish before the next test starts.
 */
#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "platform/programfolder.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "shell/windows/dialogprompter.h"
#include "shell/windows/oth_showmsgfrm.h"
#include "shell/windows/oth_waitfrm.h"
#include "shell/windows/oth_waithsfrm.h"

namespace {
// Records the message boxes and hands the wait windows to the real dialogs.
class RecordingPrompter : public Prompter
{
public:
    // One recorded showMsg call: icon code, button-set code and the first text; the second text
    // parameter is not kept.
    struct Msg
    {
        int icon, buttons;
        QString text;
    };
    // Every showMsg call in order; waitWithBadAnimation checks the count and the first entry.
    QList<Msg> messages;
    // The first text line of each showWait or showCostProgress call, in call order.
    QStringList waits;
    // The real prompter that the wait calls are forwarded to, so the test can still find and
    // inspect the live wait window.
    DialogPrompter windows;

    int showMsg(int icon, int buttons, const QString &text, const QString &) override
    {
        messages.append({icon, buttons, text});
        // Returns 0 at once without showing a box, so no modal loop blocks the test.
        return 0;
    }
    void showInfo(const QString &) override {}
    // These stubs answer as if the user declined: askUser gives 0 and askOkCancel gives false.
    int askUser(int, const QString &, const QString &) override { return 0; }
    bool askOkCancel(const QString &, const QString &) override { return false; }
    void showWait(const QString &text, const QString &animationPath) override
    {
        waits.append(text);
        // Forwarded so the real wait window appears, and its animation label can be checked
        // afterwards.
        windows.showWait(text, animationPath);
    }
    void showCostProgress(const QString &line1, const QString &line2, const QString &animationPath) override
    {
        // Only line1 is recorded; line2 reaches the window alone.
        waits.append(line1);
        windows.showCostProgress(line1, line2, animationPath);
    }
};

// Acts on the next modal box from inside its own event loop. A box the action
// leaves open is rejected so the test goes on.
struct NextBox
{
    // Set only when the timer found a modal widget; stays false if the call under test showed
    // none.
    bool seen = false;
    // True when the action itself deleted or hid the box; false means the fallback reject below
    // closed it.
    bool closedByAction = false;
    QObject context; // a test that stops early takes its pending action along

    // The zero-delay timer fires on the next event-loop pass, which is the modal loop of the box
    // opened next, so a NextBox must be created before the call that opens the box.
    explicit NextBox(std::function<void(QWidget *)> act)
    {
        QTimer::singleShot(0, &context, [this, act] {
            // Only the modal widget active at that moment is acted on; with none up the timer does
            // nothing.
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            seen = true;
            // The QPointer goes null if the action deletes the box, so the visibility check never
            // touches a freed widget.
            QPointer<QWidget> guard = box;
            act(box);
            closedByAction = !guard || !guard->isVisible();
            // The reject ends the modal loop so the call under test returns instead of waiting
            // forever; the cast assumes the modal widget is a QDialog.
            if (!closedByAction)
                static_cast<QDialog *>(box)->reject();
        });
    }
};

// Linear search over all push buttons, nested ones included; returns the first with exactly this
// caption, or null, in which case showMsgAnswers clicks nothing.
QPushButton *buttonNamed(QWidget *box, const QString &caption)
{
    for (QPushButton *b : box->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Buttons of the box, left to right.
QList<QPushButton *> buttonRow(QWidget *box)
{
    QList<QPushButton *> row = box->findChildren<QPushButton *>();
    // Ordered by x alone; showMsgLayout separately checks that all of them sit in one bottom row.
    std::sort(row.begin(), row.end(), [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    return row;
}

// Captions in list order, for comparing with an expected row.
QStringList captions(const QList<QPushButton *> &buttons)
{
    QStringList out;
    for (QPushButton *b : buttons)
        out << b->text();
    return out;
}

// One pass of the event loop, including the deletions it schedules.
void runEventLoopOnce()
{
    QCoreApplication::processEvents();
    // Delivers DeferredDelete events that processEvents leaves pending, so windows closed with
    // deleteLater are really gone when this returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts top-level widgets of the class or a subclass, hidden ones included, so a hidden window
// still counts until it is deleted.
int liveWindowsOf(const char *className)
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += w->inherits(className) ? 1 : 0;
    return n;
}
} // namespace

// Each _data slot feeds its rows to the slot of the same name without the suffix; cleanup runs
// after every test function.
class tst_Prompts : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void showMsgAnswers_data();
    void showMsgAnswers();
    void showMsgLayout_data();
    void showMsgLayout();
    void showMsgKeepsLeadingBlanks();
    void showMsgTextNotCut_data();
    void showMsgTextNotCut();

    void systemBoxes_data();
    void systemBoxes();
    void askUserUnknownKindShowsNothing();
    void warningBoxEnterCancels();
    void warningYesNoEnterSaysNo();
    void stopOrGoOnSaysWhatEachButtonDoes_data();
    void stopOrGoOnSaysWhatEachButtonDoes();
    void boxesCentredOnActiveWindow_data();
    void boxesCentredOnActiveWindow();

    void animationFiles_data();
    void animationFiles();
    void waitWindowsShowAndGo_data();
    void waitWindowsShowAndGo();
    void oneWaitWindowAtATime();
    void waitWithBadAnimation_data();
    void waitWithBadAnimation();

    void costProgressNamesNeverFailTheWrite_data();
    void costProgressNamesNeverFailTheWrite();
};

void tst_Prompts::cleanup()
{
    // A prompter installed from a test's stack must not outlive that test, as in
    // waitWithBadAnimation.
    installPrompter(nullptr);
    // Deletes windows closed during the test, so the live() checks and liveWindowsOf start from
    // zero in the next test.
    runEventLoopOnce();
}

void tst_Prompts::showMsgAnswers_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("action"); // a button caption, "Enter", "Esc" or "close"
    // closes is false only for the row where Enter just moves the focus; the box stays open,
    // NextBox rejects it and the result is not compared.
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("expected");

    // expected is what showMsg returns; in set 3 the three buttons give 1, 2 and 0, and every
    // close that presses no button gives 0.
    QTest::newRow("set 1: Enter presses 确定") << 2 << 1 << "Enter" << true << 0;
    QTest::newRow("set 2: 确定") << 1 << 2 << "确定" << true << 1;
    QTest::newRow("set 2: 取消") << 1 << 2 << "取消" << true << 0;
    QTest::newRow("set 2: Esc") << 1 << 2 << "Esc" << true << 0;
    QTest::newRow("set 2: Enter only moves the focus") << 1 << 2 << "Enter" << false << 0;
    QTest::newRow("set 0: 是") << 1 << 0 << "是" << true << 1;
    QTest::newRow("set 0: 否") << 1 << 0 << "否" << true << 0;
    QTest::newRow("set 3: 是") << 1 << 3 << "是" << true << 1;
    QTest::newRow("set 3: 否") << 1 << 3 << "否" << true << 2;
    QTest::newRow("set 3: 取消") << 1 << 3 << "取消" << true << 0;
    QTest::newRow("set 3: close button") << 1 << 3 << "close" << true << 0;
    // Set 7 has no row in the layout table; Esc still closes it with 0.
    QTest::newRow("no buttons: Esc") << 3 << 7 << "Esc" << true << 0;
}

void tst_Prompts::showMsgAnswers()
{
    QFETCH(int, icon);
    QFETCH(int, set);
    QFETCH(QString, action);
    QFETCH(bool, closes);
    QFETCH(int, expected);

    bool isMessageBox = false;
    NextBox next([&](QWidget *box) {
        isMessageBox = qobject_cast<TOth_showmsgfrm *>(box) != nullptr;
        // Keys go to the focused child, as a real key press would; a box with no focus widget
        // takes them itself.
        QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
        if (action == "Enter")
            QTest::keyClick(focus, Qt::Key_Return);
        else if (action == "Esc")
            QTest::keyClick(focus, Qt::Key_Escape);
        else if (action == "close")
            box->close();
        else if (QPushButton *b = buttonNamed(box, action))
            QTest::mouseClick(b, Qt::LeftButton);
    });
    DialogPrompter prompter;
    // Blocks until the box closes; NextBox's timer runs inside this call.
    const int result = prompter.showMsg(icon, set, QStringLiteral("确认删除吗？"), QString());

    QVERIFY(next.seen);
    QVERIFY(isMessageBox);
    QCOMPARE(next.closedByAction, closes);
    // Compared only when the action closed the box, since a fallback reject is not part of the
    // row.
    if (closes)
        QCOMPARE(result, expected);
    QVERIFY(!TOth_showmsgfrm::live()); // freed after its modal loop
}

void tst_Prompts::showMsgLayout_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("picture");

    // Icons 1 to 3 expect a picture and icons 0 and 4 none; set 5 expects no buttons at all.
    QTest::newRow("information, 确定, no second line") << 2 << 1 << "" << QStringList{"确定"} << true;
    QTest::newRow("question, 确定 取消, second line") << 1 << 2 << "第二行" << QStringList{"确定", "取消"} << true;
    QTest::newRow("error, 是 否 取消") << 3 << 3 << "" << QStringList{"是", "否", "取消"} << true;
    QTest::newRow("no picture, 是 否") << 0 << 0 << "" << QStringList{"是", "否"} << false;
    QTest::newRow("unknown set: no buttons") << 4 << 5 << "第二行" << QStringList{} << false;
}

void tst_Prompts::showMsgLayout()
{
    QFETCH(int, icon);
    QFETCH(int, set);
    QFETCH(QString, text2);
    QFETCH(QStringList, buttons);
    QFETCH(bool, picture);

    // Built without exec, so its layout can be read with no modal loop running.
    TOth_showmsgfrm box(icon, set, QStringLiteral("数据已保存"), text2);
    QCOMPARE(box.windowTitle(), QStringLiteral("提示信息"));
    // isVisibleTo(&box) gives the visibility the label will have once the box is shown, even
    // though the box itself never is.
    QCOMPARE(box.findChild<QLabel *>("Picture")->isVisibleTo(&box), picture);
    auto *line2 = box.findChild<QLabel *>("SecondLine");
    // The second line is hidden exactly when text2 is empty, and otherwise holds text2 unchanged.
    QCOMPARE(line2->isVisibleTo(&box), !text2.isEmpty());
    QCOMPARE(line2->text(), text2);

    const QList<QPushButton *> row = buttonRow(&box);
    QCOMPARE(captions(row), buttons);
    // One row at the bottom, flush right, every button whole.
    const QRect buttonArea(0, box.height() - 36, box.width(), 36);
    // Every button is 80 by 26 and lies wholly inside the bottom 36-pixel strip.
    for (QPushButton *b : row) {
        QCOMPARE(b->size(), QSize(80, 26));
        QVERIFY(buttonArea.contains(b->geometry()));
    }
    // Flush right means the last button ends within 20 pixels of the edge; in a 406-wide box its
    // right() must exceed 386.
    if (!row.isEmpty())
        QVERIFY(row.last()->geometry().right() > box.width() - 20);
}

void tst_Prompts::showMsgKeepsLeadingBlanks()
{
    const QString text = QStringLiteral("      确认退出系统吗？");
    TOth_showmsgfrm box(1, 2, text, QString());
    auto *line = box.findChild<QLabel *>("TextLine");
    QCOMPARE(line->text(), text);
    // The blanks take room on screen too, not only in the string.
    const QFontMetrics fm(line->font());
    // The six blanks must add six space advances to the width; a label that trimmed or collapsed
    // them would come out narrower than this sum.
    QVERIFY(line->sizeHint().width() >= fm.horizontalAdvance(text.trimmed()) + fm.horizontalAdvance(QString(6, ' ')));
}

void tst_Prompts::showMsgTextNotCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("text2");

    QTest::newRow("short") << "数据已保存" << "";
    // 40 and 200 copies of one character are sized to exceed the box width and the screen width
    // respectively.
    QTest::newRow("wider than the box") << QString(40, QChar(0x5546)) << "";
    QTest::newRow("wider than the screen") << QString(200, QChar(0x5546)) << "";
    QTest::newRow("second line the longest") << "数据已保存" << QString(45, QChar(0x54C1));
    // Embedded newlines plus a second text check that the lines stack without overlapping.
    QTest::newRow("several lines") << "第一行\n第二行\n第三行" << "补充说明";
}

void tst_Prompts::showMsgTextNotCut()
{
    QFETCH(QString, text);
    QFETCH(QString, text2);

    TOth_showmsgfrm box(2, 1, text, text2);
    // 406 is the smallest width accepted for any text, short or long.
    QVERIFY(box.width() >= 406);
    // When the box has a screen its width is capped there, so the loop must find the whole text
    // shown by wrapping or by some other layout within that width.
    if (const QScreen *screen = box.screen())
        QVERIFY(box.width() <= screen->availableGeometry().width());
    // Everything above the 36-pixel button strip is the message area.
    const int messageBottom = box.height() - 36;
    int previousBottom = 0;
    // Labels are checked top to bottom; previousBottom makes the second line start below the
    // first.
    for (const char *name : {"TextLine", "SecondLine"}) {
        auto *line = box.findChild<QLabel *>(name);
        if (!line->isVisibleTo(&box))
            continue;
        const QRect g = line->geometry();
        QVERIFY2(g.right() < box.width() && g.bottom() < messageBottom, name);
        QVERIFY2(g.top() > previousBottom, name); // the lines do not overlap
        previousBottom = g.bottom();
        // A wrapping label needs the height its text takes at its actual width; a non-wrapping one
        // needs its whole size hint in both directions.
        if (line->wordWrap())
            QVERIFY2(g.height() >= line->heightForWidth(g.width()), name);
        else
            QVERIFY2(g.width() >= line->sizeHint().width() && g.height() >= line->sizeHint().height(), name);
    }
}

void tst_Prompts::systemBoxes_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("caption");

    using B = QMessageBox;
    // Expected icons and buttons are QMessageBox enum values stored as int, so they compare
    // directly with what the box reports.
    const int info = B::Information, question = B::Question, warning = B::Warning;
    const int ok = B::Ok, okCancel = B::Ok | B::Cancel, yesNo = B::Yes | B::No;
    const int yesNoCancel = B::Yes | B::No | B::Cancel, ari = B::Abort | B::Retry | B::Ignore;
    // press is the standard button clicked, and expected is the return value; for example kind 5
    // gives 1 for Abort, 2 for Retry and 0 for Ignore.
    QTest::newRow("AskUser 1: OK") << "AskUser" << 1 << ok << 0 << info << ok << "标题";
    QTest::newRow("AskUser 2: OK") << "AskUser" << 2 << ok << 1 << info << okCancel << "标题";
    QTest::newRow("AskUser 2: Cancel") << "AskUser" << 2 << int(B::Cancel) << 0 << info << okCancel << "标题";
    QTest::newRow("AskUser 3: Yes") << "AskUser" << 3 << int(B::Yes) << 1 << question << yesNo << "标题";
    QTest::newRow("AskUser 3: No") << "AskUser" << 3 << int(B::No) << 0 << question << yesNo << "标题";
    QTest::newRow("AskUser 4: No") << "AskUser" << 4 << int(B::No) << 2 << question << yesNoCancel << "标题";
    QTest::newRow("AskUser 4: Cancel") << "AskUser" << 4 << int(B::Cancel) << 0 << question << yesNoCancel << "标题";
    QTest::newRow("AskUser 5: Abort") << "AskUser" << 5 << int(B::Abort) << 1 << warning << ari << "标题";
    QTest::newRow("AskUser 5: Retry") << "AskUser" << 5 << int(B::Retry) << 2 << warning << ari << "标题";
    QTest::newRow("AskUser 5: Ignore") << "AskUser" << 5 << int(B::Ignore) << 0 << warning << ari << "标题";
    // The two warning kinds show the warning icon but return the same values as kinds 2 and 3.
    QTest::newRow("AskUser warning: OK") << "AskUser" << AskWarningOkCancel << ok << 1 << warning << okCancel << "标题";
    QTest::newRow("AskUser warning: Cancel") << "AskUser" << AskWarningOkCancel << int(B::Cancel) << 0 << warning
                                             << okCancel << "标题";
    QTest::newRow("AskUser warning yes/no: Yes") << "AskUser" << AskWarningYesNo << int(B::Yes) << 1 << warning << yesNo
                                                 << "标题";
    QTest::newRow("AskUser warning yes/no: No") << "AskUser" << AskWarningYesNo << int(B::No) << 0 << warning << yesNo
                                                << "标题";
    QTest::newRow("AskOkCancel: OK") << "AskOkCancel" << 0 << ok << 1 << info << okCancel << "标题";
    QTest::newRow("AskOkCancel: Cancel") << "AskOkCancel" << 0 << int(B::Cancel) << 0 << info << okCancel << "标题";
    // showInfo returns nothing, so expected stays 0, and its caption is fixed rather than passed
    // in.
    QTest::newRow("ShowInfo") << "ShowInfo" << 0 << ok << 0 << info << ok << "提示信息";
}

void tst_Prompts::systemBoxes()
{
    QFETCH(QString, call);
    QFETCH(int, kind);
    QFETCH(int, press);
    QFETCH(int, expected);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(QString, caption);

    QString shownText, shownCaption;
    int shownIcon = -1, shownButtons = -1;
    // The box is read before the click, because the click closes it.
    NextBox next([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return;
        shownText = box->text();
        shownCaption = box->windowTitle();
        shownIcon = box->icon();
        shownButtons = box->standardButtons();
        // A button the box lacks is not clicked, so NextBox's reject closes the box and the
        // closedByAction check fails.
        if (QAbstractButton *b = box->button(QMessageBox::StandardButton(press)))
            QTest::mouseClick(b, Qt::LeftButton);
    });
    // Mixed CRLF and lone CR line ends; the box must show each one as a single LF.
    const QString text = QStringLiteral("第一行\r\n第二行\r第三行");
    DialogPrompter prompter;
    int result = 0;
    // askOkCancel takes the caption first and the text second, the reverse order of askUser;
    // showInfo takes only the text.
    if (call == "AskUser")
        result = prompter.askUser(kind, text, QStringLiteral("标题"));
    else if (call == "AskOkCancel")
        result = prompter.askOkCancel(QStringLiteral("标题"), text) ? 1 : 0;
    else
        prompter.showInfo(text);

    QVERIFY(next.seen);
    QVERIFY(next.closedByAction);
    QCOMPARE(result, expected);
    QCOMPARE(shownIcon, icon);
    QCOMPARE(shownButtons, buttons);
    QCOMPARE(shownCaption, caption);
    QCOMPARE(shownText, QStringLiteral("第一行\n第二行\n第三行"));
}

void tst_Prompts::askUserUnknownKindShowsNothing()
{
    // The action does nothing; only whether a box appeared matters.
    NextBox next([](QWidget *) {});
    DialogPrompter prompter;
    // Kind 99 is not a known kind, so askUser returns 0 at once.
    QCOMPARE(prompter.askUser(99, QStringLiteral("文本"), QStringLiteral("标题")), 0);
    QCoreApplication::processEvents(); // the look for a box runs now
    QVERIFY(!next.seen);
}

// Before something that cannot be undone, Enter must not say yes.
void tst_Prompts::warningBoxEnterCancels()
{
    bool cancelIsDefault = false;
    NextBox next([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return;
        // Read before the key press, which closes the box.
        cancelIsDefault = box->defaultButton() == box->button(QMessageBox::Cancel);
        QTest::keyClick(box, Qt::Key_Return);
    });
    DialogPrompter prompter;
    // Text with leading and trailing blanks and bare CR line ends, which the box must accept like
    // any other text.
    const QString text = QStringLiteral("    警告：帐套删除会使该帐套所有数据丢失，  \r\r 确定要删除帐套 \"T2/二号店\" 吗？");
    // For this kind OK returns 1, so a 0 after Enter shows the default button was Cancel.
    QCOMPARE(prompter.askUser(AskWarningOkCancel, text, QStringLiteral("警告")), 0);
    QVERIFY(next.seen);
    QVERIFY(next.closedByAction);
    QVERIFY(cancelIsDefault);
}

// The restore's warning: Enter must not replace the books.
void tst_Prompts::warningYesNoEnterSaysNo()
{
    bool noIsDefault = false;
    NextBox next([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return;
        noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
        QTest::keyClick(box, Qt::Key_Return);
    });
    DialogPrompter prompter;
    // 0 is the No answer for AskWarningYesNo, matching the systemBoxes rows.
    QCOMPARE(prompter.askUser(AskWarningYesNo, QStringLiteral("账套即将恢复"), QStringLiteral("警告")), 0);
    QVERIFY(next.seen);
    QVERIFY(noIsDefault);
}

void tst_Prompts::stopOrGoOnSaysWhatEachButtonDoes_data()
{
    QTest::addColumn<QString>("press"); // a button's words, or a key
    QTest::addColumn<int>("expected");
    // Stopping returns 1; going on returns 0, whether by the button or by either key.
    QTest::newRow("停止并退出") << "停止并退出" << 1;
    QTest::newRow("继续工作") << "继续工作" << 0;
    QTest::newRow("Enter goes on working") << "Enter" << 0;
    QTest::newRow("Escape goes on working") << "Escape" << 0;
}

// The close under long work: each button says what it does, and a key
// pressed without reading keeps the work going.
void tst_Prompts::stopOrGoOnSaysWhatEachButtonDoes()
{
    QFETCH(QString, press);
    QFETCH(int, expected);
    QStringList words;
    NextBox next([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return;
        // Captions are collected before any press, since a click ends the box.
        for (QAbstractButton *b : box->buttons())
            words << b->text();
        if (press == "Enter")
            QTest::keyClick(box, Qt::Key_Return);
        else if (press == "Escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            for (QAbstractButton *b : box->buttons())
                if (b->text() == press)
                    b->click();
    });
    DialogPrompter prompter;
    QCOMPARE(prompter.askUser(AskStopOrGoOn, QStringLiteral("正在进行的工作没有完成，要停止它并退出吗？"),
                              QStringLiteral("提示信息")),
             expected);
    QVERIFY(next.seen);
    QVERIFY(next.closedByAction);
    // Sorted so the check ignores the order the style lays the buttons out in.
    words.sort();
    QCOMPARE(words, (QStringList{"停止并退出", "继续工作"}));
}

void tst_Prompts::boxesCentredOnActiveWindow_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("ShowMsg") << "ShowMsg";
    QTest::newRow("ShowInfo") << "ShowInfo";
    QTest::newRow("AskUser") << "AskUser";
}

// The first box over a window opens where later ones do: on its middle. On
// X11 Qt guesses the frame of a box over a frameless window (the login) and
// puts it 10 by 40 pixels off; run under xvfb-run with QT_QPA_PLATFORM=xcb
// to see that fault, which the offscreen platform hides.
void tst_Prompts::boxesCentredOnActiveWindow()
{
    QFETCH(QString, call);
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint); // like the login dialog
    // A fixed geometry away from the screen origin, so a box left at a default position would miss
    // the centre.
    window.setGeometry(130, 90, 520, 350);
    window.show();
    window.activateWindow();
    // The prompter is expected to centre on the active window, so the window must be active before
    // the call.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QPoint boxCentre;
    // frameGeometry includes the frame, so both centres are measured the same way.
    NextBox next([&](QWidget *box) { boxCentre = box->frameGeometry().center(); });
    DialogPrompter prompter;
    if (call == "ShowMsg")
        prompter.showMsg(2, 1, QStringLiteral("账套未设置，请到“账套选择”中进行选择！"), QString());
    else if (call == "ShowInfo")
        prompter.showInfo(QStringLiteral("账套未设置，请到“账套选择”中进行选择！"));
    else
        prompter.askUser(2, QStringLiteral("是否继续？"), QStringLiteral("提示"));
    QVERIFY(next.seen);
    // Up to 3 pixels off on either axis passes; the 10 by 40 offset described above would fail.
    const QPoint off = boxCentre - window.frameGeometry().center();
    QVERIFY2(qAbs(off.x()) <= 3 && qAbs(off.y()) <= 3, qPrintable(QStringLiteral("off by %1,%2").arg(off.x()).arg(off.y())));
}

void tst_Prompts::animationFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("Book.gif") << QFINDTESTDATA("../data/other/Book.gif");
    QTest::newRow("Wait.gif") << QFINDTESTDATA("../data/other/Wait.gif");
}

void tst_Prompts::animationFiles()
{
    QFETCH(QString, file);
    // QFINDTESTDATA gives an empty string when the file is not found, so the test fails here with
    // a clear cause.
    QVERIFY(!file.isEmpty());

    QImageReader reader(file);
    QCOMPARE(reader.format(), QByteArray("gif"));
    // Both files share one 45 by 44 frame size.
    QCOMPARE(reader.size(), QSize(45, 44));
    QVERIFY(reader.imageCount() >= 4);
    QCOMPARE(reader.loopCount(), -1); // plays for as long as the window is up
    int frames = 0;
    QImage previous;
    while (reader.canRead()) {
        // Converted to ARGB32 so qAlpha reads every frame the same way, whatever palette it was
        // stored with.
        const QImage frame = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!frame.isNull(), qPrintable(reader.errorString()));
        int drawn = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                drawn += qAlpha(frame.pixel(x, y)) ? 1 : 0;
        // More than a quarter of the pixels must be non-transparent; at 45 by 44 that is more than
        // 495 of 1980.
        QVERIFY(drawn > frame.width() * frame.height() / 4);
        QVERIFY(frame != previous); // every frame moves on
        previous = frame;
        ++frames;
    }
    // The number of frames read must equal the count the reader reported beforehand, so no frame
    // is lost unnoticed.
    QCOMPARE(frames, reader.imageCount());
}

void tst_Prompts::waitWindowsShowAndGo_data()
{
    QTest::addColumn<bool>("costProgress");
    QTest::addColumn<QString>("animation");
    QTest::newRow("wait, Wait.gif") << false << QFINDTESTDATA("../data/other/Wait.gif");
    // An empty path means no animation; the window must still come up.
    QTest::newRow("wait, no animation") << false << QString();
    QTest::newRow("cost progress, Book.gif") << true << QFINDTESTDATA("../data/other/Book.gif");
}

void tst_Prompts::waitWindowsShowAndGo()
{
    QFETCH(bool, costProgress);
    QFETCH(QString, animation);

    DialogPrompter prompter;
    QWidget *window = nullptr;
    AnimationLabel *picture = nullptr;
    if (costProgress) {
        prompter.showCostProgress(QStringLiteral("正在核算商品：GS0001/可乐"), QStringLiteral("仓库：01/总仓,数据量：12"),
                                  animation);
        // live() is expected to return the window the call just opened.
        TOth_WaitHSfrm *w = TOth_WaitHSfrm::live();
        QVERIFY(w);
        QCOMPARE(w->firstLine()->text(), QStringLiteral("正在核算商品：GS0001/可乐"));
        QCOMPARE(w->secondLine()->text(), QStringLiteral("仓库：01/总仓,数据量：12"));
        window = w;
        picture = w->animation();
    } else {
        prompter.showWait(QStringLiteral("正在查询数据......"), animation);
        TOth_waitfrm *w = TOth_waitfrm::live();
        QVERIFY(w);
        QCOMPARE(w->textLine()->text(), QStringLiteral("正在查询数据......"));
        window = w;
        picture = w->animation();
    }
    // On screen, not modal, while the caller's work goes on.
    QVERIFY(window->isVisible());
    // With no modal widget active, the call returned without running a loop of its own.
    QVERIFY(!QApplication::activeModalWidget());
    // With no path the label holds no movie; with a path the movie is already running.
    if (animation.isEmpty()) {
        QVERIFY(!picture->movie());
    } else {
        QVERIFY(picture->movie());
        QCOMPARE(picture->movie()->state(), QMovie::Running);
    }

    // The wait window lasts only until control returns to the event loop: one pass deletes it, the
    // guard goes null and neither class reports a live window.
    QPointer<QWidget> guard = window;
    runEventLoopOnce();
    QVERIFY(!guard);
    QVERIFY(!TOth_waitfrm::live());
    QVERIFY(!TOth_WaitHSfrm::live());
}

void tst_Prompts::oneWaitWindowAtATime()
{
    DialogPrompter prompter;
    prompter.showWait(QStringLiteral("第一步"), QString());
    prompter.showWait(QStringLiteral("第二步"), QString());
    // liveWindowsOf counts hidden windows too, so 1 means the first window was reused or already
    // deleted, not merely hidden.
    QCOMPARE(liveWindowsOf("TOth_waitfrm"), 1);
    QCOMPARE(TOth_waitfrm::live()->textLine()->text(), QStringLiteral("第二步"));
    runEventLoopOnce();
    QCOMPARE(liveWindowsOf("TOth_waitfrm"), 0);
}

void tst_Prompts::waitWithBadAnimation_data()
{
    QTest::addColumn<QByteArray>("fileContent"); // null: no file at all
    QTest::newRow("file missing") << QByteArray();
    // The file exists but is not a GIF, so reading fails on its content rather than on its path.
    QTest::newRow("file unreadable") << QByteArray("not an animation");
}

void tst_Prompts::waitWithBadAnimation()
{
    QFETCH(QByteArray, fileContent);

    // A temporary program folder, removed at the end of the test; any file is written at
    // other/Wait.gif inside it.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (!fileContent.isNull()) {
        QVERIFY(QDir(folder.path()).mkpath("other"));
        QFile f(folder.filePath("other/Wait.gif"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(fileContent);
    }
    // ShowWait below is expected to look up its animation under this folder.
    setProgramFolder(folder.path());
    RecordingPrompter recorder;
    // Installed so the global ShowWait reaches the recorder; cleanup uninstalls it before the
    // recorder goes out of scope.
    installPrompter(&recorder);

    // The global function is called, so the missing-file message and the wait both go through the
    // installed prompter.
    ShowWait(QStringLiteral("正在查询数据......"), 2);

    // Exactly one message, with icon 3 and button set 1: the error icon and single-button row of
    // showMsgLayout.
    QCOMPARE(recorder.messages.size(), 1);
    QCOMPARE(recorder.messages.first().icon, 3);
    QCOMPARE(recorder.messages.first().buttons, 1);
    QCOMPARE(recorder.messages.first().text, QStringLiteral("文件缺失,请重新安装程序！"));
    // The window still comes up, without a picture, and the work goes on.
    QCOMPARE(recorder.waits, QStringList{QStringLiteral("正在查询数据......")});
    QVERIFY(TOth_waitfrm::live() && TOth_waitfrm::live()->isVisible());
    QVERIFY(!TOth_waitfrm::live()->animation()->movie());
}

void tst_Prompts::costProgressNamesNeverFailTheWrite_data()
{
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("breakTable"); // made unreadable inside the write
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    // A code with blanks around it is shown as given, blanks kept; a code without a row, or a
    // lookup in a renamed table, shows the code with an empty name.
    QTest::newRow("both names") << " G1 " << "" << "正在核算商品： G1 /可乐" << "仓库：C1/一号库,数据量：12";
    QTest::newRow("goods without a row") << "G9" << "" << "正在核算商品：G9/" << "仓库：C1/一号库,数据量：12";
    QTest::newRow("warehouse lookup fails") << "G1" << "T_Storage" << "正在核算商品：G1/可乐"
                                            << "仓库：C1/,数据量：12";
    QTest::newRow("goods lookup fails") << "G1" << "T_Goods" << "正在核算商品：G1/" << "仓库：C1/一号库,数据量：12";
}

// The names are for the label only: a lookup that fails inside a write
// shows the code and leaves the write to commit.
void tst_Prompts::costProgressNamesNeverFailTheWrite()
{
    QFETCH(QString, goods);
    QFETCH(QString, breakTable);
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    Fixture f;
    QVERIFY(f.open());
    // These rows give G1 and C1 names for the lookups to find.
    QVERIFY(f.exec("insert into T_Goods(Goodsnum,Goodsname) values('G1','可乐')"));
    QVERIFY(f.exec("insert into T_Storage(cknum,ckname) values('C1','一号库')"));
    ScriptedPrompter p;
    {
        // The transaction stays open across the lookups, so any failure happens in the middle of a
        // write.
        Transaction tx;
        if (!breakTable.isEmpty())
            QVERIFY(f.exec(QStringLiteral("alter table %1 rename to Gone").arg(breakTable)));
        // A real write made before the lookup; finding it after commit shows the failed lookup did
        // not spoil the transaction.
        QVERIFY(f.exec("insert into T_Employee(ygnum,ygname) values('Y1','张三')"));
        // Taken after the insert, so only statements that ShowCostProgress itself counted would
        // change it.
        const int sent = statementCount();
        ShowCostProgress(goods, QStringLiteral("C1"), 12, 0);
        QCOMPARE(statementCount(), sent); // beside the counted statements
        // The transaction must still be usable after a failed lookup, and then commit.
        QVERIFY(tx.ok());
        QVERIFY(tx.commit());
    }
    // Each label line has the form code/name, with an empty name whenever the lookup fails.
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().function, QStringLiteral("ShowCostProgress"));
    QCOMPARE(p.last().text, line1);
    QCOMPARE(p.last().text2, line2);
    // The employee row was committed, so the write outlived the failed lookup.
    QCOMPARE(f.scalar("select count(*) from T_Employee where ygnum='Y1'").toInt(), 1);
}

// QTEST_MAIN creates the application object the widget tests need and runs every private slot in
// order.
QTEST_MAIN(tst_Prompts)
#include "tst_prompts.moc"
