#include "shell/prompter.h"

#include "platform/programfolder.h"
#include "shell/dataaccess.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>
#include <QtDebug>

namespace {
// Used before the program installs its dialogs: answers "no" to everything.
class SilentPrompter final : public Prompter
{
public:
    int showMsg(int, int, const QString &text, const QString &text2) override
    {
        qWarning().noquote() << "ShowMsg:" << text << text2;
        return 0;
    }
    void showInfo(const QString &text) override { qWarning().noquote() << "ShowInfo:" << text; }
    int askUser(int, const QString &text, const QString &) override
    {
        qWarning().noquote() << "AskUser:" << text;
        return 0;
    }
    bool askOkCancel(const QString &, const QString &text) override
    {
        qWarning().noquote() << "AskOkCancel:" << text;
        return false;
    }
    void showWait(const QString &, const QString &) override {}
    void showCostProgress(const QString &, const QString &, const QString &) override {}
};

SilentPrompter g_silent;
Prompter *g_prompter = nullptr;

// A missing animation is reported once per show; the work still runs.
QString checkedAnimation(int kind)
{
    const QString file = animationFile(kind);
    if (!file.isEmpty() && !QFileInfo::exists(file)) {
        ShowMsg(3, 1, QStringLiteral("文件缺失,请重新安装程序！"));
        return QString();
    }
    return file;
}
} // namespace

void installPrompter(Prompter *prompter) { g_prompter = prompter; }

Prompter &currentPrompter() { return g_prompter ? *g_prompter : g_silent; }

int ShowMsg(int icon, int buttons, const QString &text, const QString &text2)
{
    return currentPrompter().showMsg(icon, buttons, text, text2);
}

void ShowInfo(const QString &text) { currentPrompter().showInfo(text); }

int AskUser(int kind, const QString &text, const QString &caption)
{
    return currentPrompter().askUser(kind, text, caption);
}

bool AskOkCancel(const QString &caption, const QString &text)
{
    return currentPrompter().askOkCancel(caption, text);
}

QString animationFile(int animationKind)
{
    switch (animationKind) {
    case 1:
        return resolveProgramPath(QStringLiteral("other/Book.gif"));
    case 2:
        return resolveProgramPath(QStringLiteral("other/Wait.gif"));
    default:
        return QString();
    }
}

void ShowWait(const QString &text, int animationKind)
{
    currentPrompter().showWait(text, checkedAnimation(animationKind));
}

// SQLite ends an open transaction by itself on some errors (disk full, I/O);
// the write around is then lost and must fail rather than go on statement
// by statement outside any transaction.
static void failWriteRolledBackBySqlite(const QSqlDatabase &db)
{
    if (!Transaction::active())
        return;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.data());
    if (h && sqlite3_get_autocommit(h)) {
        Transaction joined;
        joined.fail();
    }
}

// The names are for the label only: the lookup runs beside the counted
// statements, so a failed one cannot fail the re-costing's write around it
// and shows nothing but the code.
static QString nameForProgress(const QString &sql, const QString &code)
{
    QSqlDatabase db = connection();
    if (!db.isOpen())
        return QString();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        failWriteRolledBackBySqlite(db);
        return QString();
    }
    q.addBindValue(code.trimmed());
    if (!q.exec()) {
        failWriteRolledBackBySqlite(db);
        return QString();
    }
    return q.next() ? q.value(0).toString() : QString();
}

void ShowCostProgress(const QString &goodsCode, const QString &warehouseCode, int recordCount, int animationKind)
{
    const QString goodsName =
        nameForProgress(QStringLiteral("select Goodsname from T_Goods where Goodsnum=? "), goodsCode);
    const QString warehouseName =
        nameForProgress(QStringLiteral("select ckname from T_Storage where cknum=? "), warehouseCode);
    const QString line1 = QStringLiteral("正在核算商品：") + goodsCode + '/' + goodsName;
    const QString line2 = QStringLiteral("仓库：") + warehouseCode + '/' + warehouseName + QStringLiteral(",数据量：")
                          + QString::number(recordCount);
    currentPrompter().showCostProgress(line1, line2, checkedAnimation(animationKind));
}
