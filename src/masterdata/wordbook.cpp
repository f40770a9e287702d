/*
 * Holds the word-book rules shared by the word-book window and the pickers. List ids are looked up
 * by name in Z_wordsort, and words live in Z_wordbook with their list id and a py column built by
 * GetPinyin. A save or delete from the window checks the module rights, refuses empty text or
 * built-in rows, and writes its change together with a log entry inside a Transaction. The
 * pickers' quick adds insert directly, with no rights check and no log entry. Results come back as
 * WordResult, and a refusal or a failure shows its own message first.
 */
#include "masterdata/wordbook.h"

#include "masterdata/pinyin.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/rights.h"

namespace {
const QString saveFailedMessage = QStringLiteral("保存失败,请关闭程序后再试");
const QString pickerFailedMessage = QStringLiteral("打开数据库错误！请重新登录程序再试！");

bool insertWord(const QString &listId, const QString &word)
{
    return ExecuteSQL(QStringLiteral("insert into Z_wordbook (Sortid,Words,py) values (?,?,?)"),
                      {listId, word, GetPinyin(word, 2, 255)});
}

WordResult failed(const QString &message)
{
    ShowMsg(3, 1, message);
    return WordResult::Failed;
}
} // namespace

QString WordListId(const QString &listName)
{
    SqlQuery q;
    // A failed query and an unknown name both give an empty id.
    if (!OpenSQL(q, QStringLiteral("select num from Z_wordsort where Wordtype=?"), {listName}) || q.isEmpty())
        return {};
    return q.text(QStringLiteral("num"));
}

WordResult SaveDictionaryWord(const QString &listName, const QString &listId, qint64 id, const QString &text)
{
    // Both adding and changing a word need the isAdd right.
    if (!CheckRight(WordbookModule, QStringLiteral("isAdd")))
        return WordResult::Refused;
    const QString word = text.trimmed();
    if (word.isEmpty()) {
        ShowMsg(2, 1, QStringLiteral("请输入 \"") + listName + QStringLiteral("\" 内容！"));
        return WordResult::Refused;
    }
    // The update or insert and its log entry commit together; a failed step or a failed commit
    // reports the save as failed.
    Transaction tx;
    bool ok;
    if (id > 0)
        ok = ExecuteSQL(QStringLiteral("update Z_wordbook set Words=?,py=? where id=?"),
                        {word, GetPinyin(word, 2, 255), id})
             && WriteLog(WordbookModule, QStringLiteral("修改"), QStringLiteral("修改：") + listName + QStringLiteral("项目"));
    else
        ok = insertWord(listId, word)
             && WriteLog(WordbookModule, QStringLiteral("新增"), listName + QStringLiteral("新增项目:") + word);
    if (!ok || !tx.commit())
        return failed(saveFailedMessage);
    return WordResult::Saved;
}

bool MayEditDictionaryWord(bool builtIn)
{
    // The right is checked first, so the built-in message reaches only users who hold the right.
    if (!CheckRight(WordbookModule, QStringLiteral("isEdit")))
        return false;
    if (builtIn) {
        ShowMsg(2, 1, QStringLiteral("此数据为内置固定数据，无法修改！"));
        return false;
    }
    return true;
}

WordResult DeleteDictionaryWord(qint64 id, const QString &listName, const QString &word, bool builtIn)
{
    if (!CheckRight(WordbookModule, QStringLiteral("isDel")))
        return WordResult::Refused;
    if (builtIn) {
        ShowMsg(2, 1, QStringLiteral("此数据为内置固定数据，不能删除！"));
        return WordResult::Refused;
    }
    // Only answer 1 to the confirmation goes on; any other answer counts as Cancelled.
    if (ShowMsg(1, 2, QStringLiteral("    确认删除该条数据吗？")) != 1)
        return WordResult::Cancelled;
    // The log entry is written before the delete, inside the same transaction.
    Transaction tx;
    // The built-in flag is read again: the row on screen may be stale.
    if (!WriteLog(WordbookModule, QStringLiteral("删除"), QStringLiteral("删除：") + listName + QStringLiteral("项目:") + word)
        || !ExecuteSQL(QStringLiteral("delete from Z_wordbook where id=? and gd=0"), {id}) || !tx.commit())
        return failed(QStringLiteral("删除失败，数据库连接错误！"));
    return WordResult::Saved;
}

WordResult AddListWord(const QString &title, const QString &listId, const QString &text)
{
    // Unlike SaveDictionaryWord, no right is checked and no log entry is written.
    const QString word = text.trimmed();
    if (word.isEmpty()) {
        ShowMsg(2, 1, QStringLiteral("请输入") + title + QStringLiteral("再保存！"));
        return WordResult::Refused;
    }
    if (!insertWord(listId, word))
        return failed(pickerFailedMessage);
    return WordResult::Saved;
}

WordResult AddSummaryPhraseText(const QString &text)
{
    if (text.isEmpty()) {
        ShowMsg(2, 1, QStringLiteral("请输入摘要！"));
        return WordResult::Refused;
    }
    // The phrase goes into SummaryListId, the list the summary-phrase picker reads.
    if (!insertWord(SummaryListId, text.trimmed()))
        return failed(pickerFailedMessage);
    return WordResult::Saved;
}
