#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

// What the delete and code-lock checks of every master-data record kind
// share: a record is deleted only when no table names it, with its log row
// in the same transaction, and the checks run again inside it.

// 1 when the statement returns a row, 0 when none, -1 when it failed.
int hasRows(const QString &sql, const QVariantList &params = {});

// A reason a record cannot be deleted: the statement returns a row.
struct UsageCheck
{
    QString sql;
    QVariantList params;
    QString refusal; // shown by ShowMsg(2, 1)
};

// True when any statement returns a row or cannot be read (a check that
// cannot be made counts as "in use").
bool AnyUsage(const QList<UsageCheck> &checks);

enum class MasterDeleteResult { Deleted, Refused, Cancelled, Failed };

struct MasterDelete
{
    QString table;             // the record's table
    qint64 autoid = 0;         // the row to delete
    QList<UsageCheck> checks;  // in order; the first that finds a row refuses
    QString question;          // ShowMsg(1, 2); empty asks nothing
    QString logModule;         // WriteLog(module, "删除", detail)
    QString logDetail;
    QString failureText = QStringLiteral("删除失败，数据库连接错误！"); // ShowMsg(3, 1)
};

// Checks, asks, then deletes the row and writes the log row in one
// transaction that repeats the checks. Shows the refusal or failure itself.
MasterDeleteResult DeleteMasterRecord(const MasterDelete &d);

// "确认删除<what>  \" <name> \" 吗？", the question every record delete asks.
QString deleteQuestion(const QString &what, const QString &name);
