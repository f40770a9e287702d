/*
 * Tests the data dictionary code: the functions that save, edit, delete and quick-add words in a
 * numbered word list, the dictionary window opened by command N89, the word and phrase selectors,
 * and their quick-add dialogs. init gives each test a fresh Fixture and cleanup destroys any open
 * dictionary window before dropping it, so no test sees another's rows or window. A
 * ScriptedPrompter answers message prompts in order and records their texts, which the tests
 * compare. The lambdas passed to whenModal drive the dialog that the following call opens.
 * Database effects are checked through count, scalar and dump queries.
 */
#include "masterdata/wordbook.h"
#include "masterdata/windows/fz_zy_add.h"
#include "masterdata/windows/masterdatacommands.h"
#include "masterdata/windows/sel_wordbookaddfrm.h"
#include "masterdata/windows/sel_wordbookfrm.h"
#include "masterdata/windows/sel_zyfrm.h"
#include "masterdata/windows/z_wordbookfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/masterdatatest.h"
#include "support/scriptedprompter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

// Slots run as separate Qt test functions, with init before and cleanup after each one. The
// fixture f is the only state they share.
class tst_Wordbook : public MasterDataTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void templateLists();
    void addEditDeleteWithLogRows();
    void refusals_data();
    void refusals();
    void failedDeleteKeepsWordAndLog();
    void windowAddEditDelete();
    void windowRefusedRightStopsDelete();
    void wordSelectorSearchesAddsAndReturns();
    void quickAddReturnsLastSavedWord_data();
    void quickAddReturnsLastSavedWord();
    void phraseDialogAndSelector();

private:
    // Writes a word row straight into Z_wordbook, bypassing the dictionary functions, and returns
    // its id.
    qint64 addWord(const QString &listId, const QString &word, bool builtIn = false);
};

namespace {
// Returns the grid's Words column in row order, the form in which each check compares a list's
// contents.
QStringList wordsOf(const DataGrid *grid) { return columnOf(grid, "Words"); }

void selectList(TZ_Wordbookfrm *w, const QString &name)
{
    // The list name must match a top-level tree item exactly. QVERIFY returns from this helper
    // alone on failure, so the caller keeps running after the failure has been recorded.
    const auto found = w->TreeView1->findItems(name, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    w->TreeView1->setCurrentItem(found.first());
}
} // namespace

void tst_Wordbook::init()
{
    // Each test starts on a new database, so ids, log rows and the built-in rows it adds start
    // from the same state.
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
}

void tst_Wordbook::cleanup()
{
    // The guarded pointer is null when no window was opened, and deleting null does nothing. The
    // window goes before the fixture, so it is gone before its database is released.
    delete Z_Wordbookfrm.data();
    f.reset();
}

qint64 tst_Wordbook::addWord(const QString &listId, const QString &word, bool builtIn)
{
    // py is left empty, so searches by it find nothing unless a test sets it. gd stores the
    // built-in flag as 1 or 0.
    f->exec("insert into Z_wordbook (Sortid,Words,py,gd) values (?,?,'',?)", {listId, word, builtIn ? 1 : 0});
    // Takes the highest id as the new row's id. This holds because each call inserts exactly one
    // row.
    return f->scalar("select max(id) from Z_wordbook").toLongLong();
}

void tst_Wordbook::templateLists()
{
    SqlQuery q;
    // The lists come back in items order. The expected codes skip 04, so the order is the one the
    // template stores, not a run of numbers.
    QVERIFY(OpenSQL(q, "select Wordtype, num from Z_wordsort order by items"));
    QStringList lists;
    for (q.first(); !q.eof(); q.next())
        lists << q.text("num") + ' ' + q.text("Wordtype");
    QCOMPARE(lists, (QStringList{"01 计量单位", "02 区域", "03 职务", "05 籍贯", "06 学历", "07 摘要"}));
    // WordListId maps a list name to its num code.
    QCOMPARE(WordListId("区域"), QStringLiteral("02"));
}

void tst_Wordbook::addEditDeleteWithLogRows()
{
    // Answers are used in prompt order. Only the two delete confirmations ask: answer 2 makes the
    // first delete return Cancelled and answer 1 lets the second go through. The third answer is
    // never used.
    ScriptedPrompter p({2, 1, 1});
    // An id of 0 means a new word. The surrounding blanks are trimmed, and py is filled from the
    // word ('X' here).
    QCOMPARE(SaveDictionaryWord("计量单位", "01", 0, "  箱 "), WordResult::Saved);
    QCOMPARE(SaveDictionaryWord("计量单位", "01", 0, "箱"), WordResult::Saved); // twice is accepted
    // No duplicate check is made, so the same word in the same list gives two rows.
    QCOMPARE(count("select * from Z_wordbook where Sortid='01' and Words='箱' and py='X' and gd=0"), 2);
    // Each successful add writes its own log row naming the list and the word.
    QCOMPARE(count("select * from Syslogs where Modname='数据字典' and cztype='新增' and Somelist='计量单位新增项目:箱'"), 2);

    // The lower id of the two identical rows is the one that gets edited.
    const qint64 id = f->scalar("select min(id) from Z_wordbook").toLongLong();
    // A nonzero id updates that row. The apostrophe checks that the text reaches the database as
    // data and is stored trimmed.
    QCOMPARE(SaveDictionaryWord("计量单位", "01", id, " Levi's "), WordResult::Saved);
    QCOMPARE(f->scalar("select Words from Z_wordbook where id=?", {id}).toString(), QStringLiteral("Levi's"));
    // Unlike the add and delete rows, the edit log text names the list but not the word.
    QCOMPARE(count("select * from Syslogs where cztype='修改' and Somelist='修改：计量单位项目'"), 1);

    // 取消 keeps the word; 确定 deletes it with its log row.
    QCOMPARE(DeleteDictionaryWord(id, "计量单位", "Levi's", false), WordResult::Cancelled);
    QCOMPARE(count("select * from Z_wordbook where id=?", {id}), 1);
    QCOMPARE(DeleteDictionaryWord(id, "计量单位", "Levi's", false), WordResult::Saved);
    QCOMPARE(count("select * from Z_wordbook where id=?", {id}), 0);
    // The delete log row names both the list and the deleted word.
    QCOMPARE(count("select * from Syslogs where cztype='删除' and Somelist=?", {QStringLiteral("删除：计量单位项目:Levi's")}), 1);
    // Each delete asks the same confirmation, leading blanks included, whatever the answer is.
    QCOMPARE(p.texts(), (QStringList{"    确认删除该条数据吗？", "    确认删除该条数据吗？"}));
}

void tst_Wordbook::refusals_data()
{
    // Each row names the action to try, the typed text, whether the target word is built-in, the
    // UserMod column to revoke, and the one message the refusal must show.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("builtIn");
    QTest::addColumn<QString>("rightColumn"); // UserMod column taken away, or empty
    QTest::addColumn<QString>("message");

    // Blank text is refused for both add and edit before anything is written. The message names
    // the list.
    QTest::newRow("blank word") << "add" << "   " << false << "" << "请输入 \"计量单位\" 内容！";
    QTest::newRow("blank change") << "edit" << " " << false << "" << "请输入 \"计量单位\" 内容！";
    QTest::newRow("no add right") << "add" << "箱" << false << "IsAdd" << "您无权操作该功能！";
    QTest::newRow("built-in change") << "beginEdit" << "" << true << "" << "此数据为内置固定数据，无法修改！";
    QTest::newRow("no edit right") << "beginEdit" << "" << false << "Isedit" << "您无权操作该功能！";
    QTest::newRow("built-in delete") << "delete" << "" << true << "" << "此数据为内置固定数据，不能删除！";
    QTest::newRow("no delete right") << "delete" << "" << false << "Isdel" << "您无权操作该功能！";
    // The quick-add and phrase paths have their own wording for empty input.
    QTest::newRow("blank quick add") << "quickAdd" << "  " << false << "" << "请输入计量单位再保存！";
    QTest::newRow("empty phrase") << "phrase" << "" << false << "" << "请输入摘要！";
}

void tst_Wordbook::refusals()
{
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(bool, builtIn);
    QFETCH(QString, rightColumn);
    QFETCH(QString, message);
    // Every row gets the same target word 个 in list 01. Only the built-in rows mark it gd=1.
    const qint64 id = addWord("01", "个", builtIn);
    if (!rightColumn.isEmpty())
        QVERIFY(f->exec("update UserMod set " + rightColumn + "='ㄨ' where Username='Admin' and Modname='数据字典'"));
    // The whole database is dumped before the action, so the check at the end also proves that no
    // log row was written.
    const QString before = f->dump();
    // One answer is enough: each refusal shows one message and stops.
    ScriptedPrompter p({1});
    bool allowed = false;
    if (action == "add")
        allowed = SaveDictionaryWord("计量单位", "01", 0, text) == WordResult::Saved;
    else if (action == "edit")
        allowed = SaveDictionaryWord("计量单位", "01", id, text) == WordResult::Saved;
    else if (action == "beginEdit")
        allowed = MayEditDictionaryWord(builtIn);
    else if (action == "delete")
        allowed = DeleteDictionaryWord(id, "计量单位", "个", builtIn) == WordResult::Saved;
    else if (action == "quickAdd")
        allowed = AddListWord("计量单位", "01", text) == WordResult::Saved;
    else
        allowed = AddSummaryPhraseText(text) == WordResult::Saved;
    // Every refusal must fail, show exactly the expected message and leave every table as it was.
    QVERIFY(!allowed);
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(f->dump(), before);
}

void tst_Wordbook::failedDeleteKeepsWordAndLog()
{
    const qint64 id = addWord("02", "华东");
    // This SQLite trigger aborts every delete on Z_wordbook, so the delete statement fails inside
    // DeleteDictionaryWord after the confirmation.
    QVERIFY(f->exec("create trigger nodelete before delete on Z_wordbook begin select raise(abort, 'refused'); end"));
    ScriptedPrompter p({1});
    // The one answer confirms the delete. The failure is then reported as Failed with a
    // connection-error message.
    QCOMPARE(DeleteDictionaryWord(id, "区域", "华东", false), WordResult::Failed);
    QCOMPARE(p.last().text, QStringLiteral("删除失败，数据库连接错误！"));
    QCOMPARE(count("select * from Z_wordbook where id=?", {id}), 1);
    // The log row is only written after a delete that succeeded.
    QCOMPARE(count("select * from Syslogs where Modname='数据字典'"), 0);
}

void tst_Wordbook::windowAddEditDelete()
{
    // A built-in word gives the window a row that it must refuse to edit.
    addWord("01", "个", true);
    registerMasterDataCommands();
    QVERIFY(hasCommand("N89"));
    ScriptedPrompter p;
    // The command creates the window and stores it in the guarded pointer Z_Wordbookfrm.
    QVERIFY(RunCommand("N89"));
    QVERIFY(Z_Wordbookfrm);
    TZ_Wordbookfrm *w = Z_Wordbookfrm;
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("数据字典"));
    ShowDictionary("mainfrm"); // the open one comes to the front
    QCOMPARE(Z_Wordbookfrm.data(), w);
    // One tree item for each of the six template lists.
    QCOMPARE(w->TreeView1->topLevelItemCount(), 6);
    selectList(w, "计量单位");
    // The input label follows the selected list's name.
    QCOMPARE(w->SortLabel->text(), QStringLiteral("计量单位*："));
    QCOMPARE(wordsOf(w->DBGridEh1), QStringList{"个"});

    w->Sort->setText("箱");
    // With no edit pending, bAdd adds the Sort text to the selected list, then clears the field
    // for the next word.
    w->bAdd->click();
    QCOMPARE(wordsOf(w->DBGridEh1), (QStringList{"个", "箱"}));
    QVERIFY(w->Sort->text().isEmpty());

    // The built-in word cannot be changed.
    w->DBGridEh1->setCurrentRowIndex(0);
    // Row 0 holds the built-in word, so edit mode is refused with a message and not entered.
    w->Bedit->click();
    QVERIFY(!w->isEditing());
    QCOMPARE(p.last().text, QStringLiteral("此数据为内置固定数据，无法修改！"));

    // Clicking another row abandons the change; 删除 is disabled until then.
    w->DBGridEh1->setCurrentRowIndex(1);
    w->Bedit->click();
    // Editing loads the word into Sort, turns bAdd into the save button and disables delete until
    // the edit ends.
    QVERIFY(w->isEditing());
    QCOMPARE(w->Sort->text(), QStringLiteral("箱"));
    QCOMPARE(w->bAdd->text(), QStringLiteral("保存(&A)"));
    QVERIFY(!w->Bdel->isEnabled());
    // The centre of row 0, column 1. A real mouse click there changes the row as a user would,
    // which ends the edit without saving.
    const QPoint cell = w->DBGridEh1->visualRect(w->DBGridEh1->model()->index(0, 1)).center();
    QTest::mouseClick(w->DBGridEh1->viewport(), Qt::LeftButton, {}, cell);
    QVERIFY(!w->isEditing());
    QVERIFY(w->Bdel->isEnabled());
    QCOMPARE(w->Bedit->text(), QStringLiteral("修改(&E)"));

    // Change 箱 into 件, then delete it.
    w->DBGridEh1->setCurrentRowIndex(1);
    w->Bedit->click();
    w->Sort->setText("件");
    // In edit mode bAdd saves over the selected row, and the grid shows the new word in the same
    // place.
    w->bAdd->click();
    QVERIFY(!w->isEditing());
    QCOMPARE(wordsOf(w->DBGridEh1), (QStringList{"个", "件"}));
    QCOMPARE(f->scalar("select py from Z_wordbook where Words='件'").toString(), QStringLiteral("J"));
    w->DBGridEh1->setCurrentRowIndex(1);
    // Queues the answer for the delete confirmation that the next click asks.
    p.answer(1);
    w->Bdel->click();
    QCOMPARE(wordsOf(w->DBGridEh1), QStringList{"个"});
    // Add, edit and delete each logged one row. The refused and the abandoned edits logged none.
    QCOMPARE(count("select * from Syslogs where Modname='数据字典'"), 3);
}

void tst_Wordbook::windowRefusedRightStopsDelete()
{
    addWord("02", "华东");
    // Revokes only the delete right of Admin on this module.
    QVERIFY(f->exec("update UserMod set Isdel='ㄨ' where Username='Admin' and Modname='数据字典'"));
    ScriptedPrompter p({1});
    // With no window open, ShowDictionary creates it.
    ShowDictionary("mainfrm");
    selectList(Z_Wordbookfrm, "区域");
    Z_Wordbookfrm->Bdel->click();
    // The right is checked first: only the no-right message shows, with no delete confirmation,
    // and the word stays.
    QCOMPARE(p.texts(), QStringList{"您无权操作该功能！"});
    QCOMPARE(count("select * from Z_wordbook"), 1);
}

void tst_Wordbook::wordSelectorSearchesAddsAndReturns()
{
    addWord("02", "华东");
    addWord("02", "华南");
    // This word holds LIKE wildcard characters, so the searches below can check that typed % and _
    // match only themselves.
    addWord("02", "100%_东");
    addWord("01", "箱");
    // Only 华东 gets a py value, so a match on "hd" can only come through py.
    f->exec("update Z_wordbook set py='HD' where Words='华东'");
    ScriptedPrompter p;
    {
        // The selector is scoped so it is destroyed before the modal selector in the second half
        // opens.
        TSel_Wordbookfrm selector("区域", "02");
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        QCOMPARE(selector.windowTitle(), QStringLiteral("区域选择"));
        QCOMPARE(selector.findLabel->text(), QStringLiteral("区域快速查询："));
        // Only list 02 words show, in insertion order. The list 01 word is filtered out.
        QCOMPARE(wordsOf(selector.DBGridEh1), (QStringList{"华东", "华南", "100%_东"}));
        selector.Edit1->setText("hd");
        // Lower-case input matches the upper-case py, so the search ignores case on py.
        QCOMPARE(wordsOf(selector.DBGridEh1), QStringList{"华东"});
        selector.Edit1->setText("%_");
        // The wildcards are matched literally: "%_" finds only the word that contains them.
        QCOMPARE(wordsOf(selector.DBGridEh1), QStringList{"100%_东"});
        selector.Edit1->setText("'");
        // A lone quote finds nothing and raises no error.
        QCOMPARE(wordsOf(selector.DBGridEh1), QStringList{});
        selector.Edit1->clear();

        // 新增 through the quick-add dialog shows the new word at once.
        whenModal<TSel_wordbookaddfrm>([](TSel_wordbookaddfrm *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("添加区域"));
            d->words->setText("Levi's");
            d->Btsave->click();
        });
        selector.Btadd->click();
        // The grid is requeried after the dialog, so the new word is in the last row.
        QCOMPARE(wordsOf(selector.DBGridEh1).last(), QStringLiteral("Levi's"));
    }
    whenModal<TSel_Wordbookfrm>([](TSel_Wordbookfrm *s) {
        // SelectDictionaryWord passes its first argument on as the selector's Caller.
        QCOMPARE(s->Caller, QStringLiteral("Fz_kh_add"));
        s->DBGridEh1->setCurrentRowIndex(1);
        s->DBGridEh1->setFocus();
        // Return on the grid picks the current row, here row 1, 华南.
        QTest::keyClick(s->DBGridEh1, Qt::Key_Return);
    });
    QString word;
    // The picked word is both the return value and the out parameter.
    QCOMPARE(SelectDictionaryWord("Fz_kh_add", "区域", "02", word), QStringLiteral("华南"));
    QCOMPARE(word, QStringLiteral("华南"));
    // Closing without a pick returns an empty string and also clears the out parameter that the
    // previous call had filled.
    whenModal<TSel_Wordbookfrm>([](TSel_Wordbookfrm *s) { s->Btclose->click(); });
    QCOMPARE(SelectDictionaryWord("Fz_kh_add", "区域", "02", word), QString());
    QVERIFY(word.isEmpty());
}

void tst_Wordbook::quickAddReturnsLastSavedWord_data()
{
    // Each typed entry is saved in turn by clicking Btsave.
    QTest::addColumn<QStringList>("typed"); // saved one after the other
    QTest::addColumn<bool>("continuous");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("saved");

    QTest::newRow("one word, trimmed") << QStringList{"  箱 "} << false << "箱" << 1;
    // In continuous mode the dialog stays open after each save, and the call returns empty even
    // though both words were stored.
    QTest::newRow("continuous add") << QStringList{"箱", "件"} << true << "" << 2;
    // A blank entry is refused and the dialog stays open, so the cancel below closes it and
    // nothing is saved.
    QTest::newRow("blank refused, then cancel") << QStringList{"   "} << false << "" << 0;
}

void tst_Wordbook::quickAddReturnsLastSavedWord()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, continuous);
    QFETCH(QString, result);
    QFETCH(int, saved);
    ScriptedPrompter p;
    whenModal<TSel_wordbookaddfrm>([typed, continuous](TSel_wordbookaddfrm *d) {
        QCOMPARE(d->wordsLabel->text(), QStringLiteral("计量单位*："));
        d->lxadd->setChecked(continuous);
        for (const QString &t : typed) {
            d->words->setText(t);
            d->Btsave->click();
        }
        // Only a dialog still open after the saves is cancelled. That happens in continuous mode
        // or after a refusal, so the modal call can return.
        if (d->isVisible())
            d->Btcancel->click();
    });
    SqlQuery units;
    // The query is passed to AddDictionaryWord. Its record count afterwards shows that the call
    // refreshed it with the saved words.
    QVERIFY(OpenSQL(units, "select * from Z_wordbook where Sortid='01' order by id"));
    // The preset value shows that the out parameter is overwritten even when the result is empty.
    QString word = "before";
    QCOMPARE(AddDictionaryWord("Sel_Wordbookfrm", "计量单位", "01", word, &units), result);
    QCOMPARE(word, result);
    QCOMPARE(units.recordCount(), saved);
    // The quick-add path writes no log rows, unlike SaveDictionaryWord.
    QCOMPARE(count("select * from Syslogs where Modname='数据字典'"), 0);
}

void tst_Wordbook::phraseDialogAndSelector()
{
    // The phrase selector should list only list 07 phrases, so the list 01 word must not show up.
    addWord("07", "货款");
    addWord("01", "箱");
    ScriptedPrompter p;
    TSel_zyfrm selector;
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    QCOMPARE(selector.windowTitle(), QStringLiteral("摘要选择"));
    QCOMPARE(selector.findLabel->text(), QStringLiteral("查询条件(按摘要/拼音)："));
    QCOMPARE(wordsOf(selector.DBGridEh1), QStringList{"货款"});

    // Continuous add of two phrases; a phrase of blanks is stored empty.
    whenModal<TFz_zy_add>([](TFz_zy_add *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("摘要-新增"));
        // chk1 keeps the dialog open after each add. The field is cleared for the next phrase.
        d->chk1->setChecked(true);
        d->zyname->setText(" 退货 ");
        d->Btadd->click();
        QVERIFY(d->zyname->text().isEmpty());
        d->zyname->setText("   ");
        // A blank phrase is not refused here: it is stored as an empty word with no message, as
        // the checks after the dialog show.
        d->Btadd->click();
        d->Btcancel->click();
    });
    selector.Btadd->click();
    QCOMPARE(wordsOf(selector.DBGridEh1), (QStringList{"货款", "退货", ""}));
    // Trimmed 退货 gets py TH, which the search by "th" below depends on.
    QCOMPARE(f->scalar("select py from Z_wordbook where Words='退货'").toString(), QStringLiteral("TH"));
    QVERIFY(p.texts().isEmpty());
    selector.Edit1->setText("th");
    QCOMPARE(wordsOf(selector.DBGridEh1), QStringList{"退货"});
    selector.close();

    whenModal<TSel_zyfrm>([](TSel_zyfrm *s) {
        s->DBGridEh1->setCurrentRowIndex(0);
        // Btsel picks the current row, here row 0.
        s->Btsel->click();
    });
    QString phrase;
    // As with words, the picked phrase comes back both as the result and in the out parameter.
    QCOMPARE(SelectSummaryPhrase("Billfrm", phrase), QStringLiteral("货款"));
    QCOMPARE(phrase, QStringLiteral("货款"));
}

// Creates the application QtTest needs for widgets and runs the slots in declaration order.
QTEST_MAIN(tst_Wordbook)
#include "tst_wordbook.moc"
