// The date edit of the windows: one stop for Tab and Shift+Tab, its parts
// reached by Left and Right, stepped by Up and Down and filled by typing.
#include "platform/windows/dateedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// Checks DateEdit's keyboard handling on a real form: each data row is a run of keys pressed from
// the "before" field, and the row then checks where focus ended, which text the date's inner line
// edit has selected, and the date held.
class tst_DateEdit : public QObject
{
    Q_OBJECT
private slots:
    // Each row gets a new form, so focus, selection and date never carry over from the row before.
    void init();
    void cleanup();
    void keys_data();
    void keys();

private:
    // Owns every widget of the form, so resetting it in cleanup deletes the date edit too; m_date
    // is only set again by the next init.
    std::unique_ptr<QWidget> m_form;
    DateEdit *m_date = nullptr;
};

namespace {

// The named field that holds the focus; the date's inner edit counts as the date.
QString focusName()
{
    QWidget *w = QApplication::focusWidget();
    // Climbs from the focused widget to the first ancestor that has an object name, so the date's
    // unnamed inner line edit reports as "date".
    while (w && w->objectName().isEmpty())
        w = w->parentWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

// "Tab", "Backtab", "Left", "Right", "Up", "Down", or "=text" typed.
void press(const QString &key)
{
    // Keys go to whichever widget holds focus now, so each press lands where the previous one left
    // focus.
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    if (key.startsWith(u'=')) {
        // "=20251231" sends the eight digits one by one, just as typing them would.
        QTest::keyClicks(target, key.mid(1));
        return;
    }
    static const QHash<QString, Qt::Key> keys{{"Tab", Qt::Key_Tab},   {"Backtab", Qt::Key_Backtab},
                                              {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right},
                                              {"Up", Qt::Key_Up},     {"Down", Qt::Key_Down}};
    // An unknown name fails the row with that name as the message, and nothing is sent.
    QVERIFY2(keys.contains(key), qPrintable(key));
    // Backtab is sent with Shift held, as Shift+Tab arrives from a keyboard.
    QTest::keyClick(target, keys.value(key), key == u"Backtab" ? Qt::ShiftModifier : Qt::NoModifier);
}

} // namespace

void tst_DateEdit::init()
{
    m_form = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_form.get());
    auto *before = new QLineEdit(m_form.get());
    before->setObjectName(QStringLiteral("before"));
    // Widgets are created in the order before, date, after, and Qt's default Tab chain follows
    // that order.
    m_date = new DateEdit(m_form.get());
    m_date->setObjectName(QStringLiteral("date"));
    // This format gives the three parts whose selected texts the rows expect: "2026", "03" and
    // "15".
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    // This date equals the one in keys_data, which rows that change nothing expect to find
    // unchanged.
    m_date->setDate(QDate(2026, 3, 15));
    auto *after = new QLineEdit(m_form.get());
    after->setObjectName(QStringLiteral("after"));
    layout->addWidget(before);
    layout->addWidget(m_date);
    layout->addWidget(after);
    m_form->show();
    // Focus moves only inside the active window, so the test waits for activation, then polls
    // until "before" really holds focus.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    before->setFocus();
    QTRY_COMPARE(focusName(), QStringLiteral("before"));
}

void tst_DateEdit::cleanup() { m_form.reset(); }

void tst_DateEdit::keys_data()
{
    QTest::addColumn<QStringList>("keys"); // from the field before the date
    QTest::addColumn<QString>("focus");
    // Checked only when focus ends in the date, so rows that leave it pass "".
    QTest::addColumn<QString>("marked"); // the part marked in the date
    QTest::addColumn<QDate>("date");

    const QDate date(2026, 3, 15);
    QTest::newRow("Tab into the date marks the year") << QStringList{"Tab"} << "date" << "2026" << date;
    QTest::newRow("a second Tab leaves it") << QStringList{"Tab", "Tab"} << "after" << "" << date;
    QTest::newRow("Shift+Tab back into it marks the year") << QStringList{"Tab", "Tab", "Backtab"} << "date" << "2026" << date;
    QTest::newRow("Shift+Tab leaves it backwards") << QStringList{"Tab", "Backtab"} << "before" << "" << date;
    QTest::newRow("Right marks the month") << QStringList{"Tab", "Right"} << "date" << "03" << date;
    QTest::newRow("Right twice marks the day") << QStringList{"Tab", "Right", "Right"} << "date" << "15" << date;
    QTest::newRow("Right stays on the day") << QStringList{"Tab", "Right", "Right", "Right"} << "date" << "15" << date;
    QTest::newRow("Left goes back a part") << QStringList{"Tab", "Right", "Left"} << "date" << "2026" << date;
    QTest::newRow("Left stays on the year") << QStringList{"Tab", "Left"} << "date" << "2026" << date;
    // Up on the marked month 03 gives 04, so the date becomes 2026-04-15 and the day stays 15.
    QTest::newRow("Up steps the marked part")
        << QStringList{"Tab", "Right", "Up"} << "date" << "04" << QDate(2026, 4, 15);
    QTest::newRow("Down steps the marked part")
        << QStringList{"Tab", "Right", "Right", "Down"} << "date" << "14" << QDate(2026, 3, 14);
    // The eight digits fill the year with 2025, the month with 12 and the day with 31, and the Tab
    // that follows must keep them.
    QTest::newRow("typed digits fill the parts in turn, Tab leaves")
        << QStringList{"Tab", "=20251231", "Tab"} << "after" << "" << QDate(2025, 12, 31);
    // A date typed in full lands in year, month and day whichever side the
    // clerk came from.
    QTest::newRow("Tab in, a date typed in full")
        << QStringList{"Tab", "=20250101", "Tab"} << "after" << "" << QDate(2025, 1, 1);
    QTest::newRow("Shift+Tab back in, a date typed in full")
        << QStringList{"Tab", "Tab", "Backtab", "=20250101", "Tab"} << "after" << "" << QDate(2025, 1, 1);
    // Right marks the month, and typing 07 replaces 03, giving 2026-07-15.
    QTest::newRow("one part typed, Tab leaves")
        << QStringList{"Tab", "Right", "=07", "Tab"} << "after" << "" << QDate(2026, 7, 15);
}

void tst_DateEdit::keys()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, focus);
    QFETCH(QString, marked);
    QFETCH(QDate, date);

    for (const QString &key : keys)
        press(key);
    QCOMPARE(focusName(), focus);
    if (focus == u"date")
        QCOMPARE(m_date->findChild<QLineEdit *>()->selectedText(), marked);
    // The date is checked on every row, so digits typed before leaving must already be in effect.
    QCOMPARE(m_date->date(), date);
}

QTEST_MAIN(tst_DateEdit)
#include "tst_dateedit.moc"
