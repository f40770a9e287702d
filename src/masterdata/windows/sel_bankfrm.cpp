/*
 * Sets up the settlement-account selector on the flat selector base, passing num as the code
 * field. openAll lists every T_bankkey row by code, with balances shown to the login's amount
 * decimals. openMatching narrows the rows by a contains search over code, pinyin and name.
 * addRecord opens the account dialog in add mode, writing through the selector's own query, and
 * SelectAccount runs the selector and hands back its result.
 */
#include "masterdata/windows/sel_bankfrm.h"

#include "masterdata/quickfind.h"
#include "masterdata/windows/fz_bank_add.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"
#include "shell/logincontext.h"
#include "shell/sharedfunctions.h"

TSel_bankfrm::TSel_bankfrm(QWidget *parent) : TFlatModSelfrm(QStringLiteral("num"), parent)
{
    GridColumn balance = readOnlyColumn("balance", QStringLiteral("余额"), 100);
    // Right-aligned so that amounts line up by their digits.
    balance.alignment = Qt::AlignRight | Qt::AlignVCenter;
    setUp("Sel_bankfrm", QStringLiteral("现金银行账户选择"),
          {readOnlyColumn("num", QStringLiteral("编码"), 80), readOnlyColumn("bankkey", QStringLiteral("账户名称"), 150),
           balance, readOnlyColumn("keynum", QStringLiteral("账号"), 160),
           readOnlyColumn("rem", QStringLiteral("备注"), 160)});
}

void TSel_bankfrm::openAll()
{
    // The column is found by field name, and the format follows the login's amount decimals each
    // time the full list opens.
    DBGridEh1->setColumnDisplayFormat(DBGridEh1->columnOf(QStringLiteral("balance")),
                                      MakeDisplayFormat(loginContext().AmountDecimals));
    OpenSQL(ADOQuery1, QStringLiteral("select * from T_bankkey order by num"));
}

void TSel_bankfrm::openMatching(const QString &text)
{
    FindConditions where;
    where.contains({QStringLiteral("num"), QStringLiteral("py"), QStringLiteral("bankkey")}, text);
    // Unlike openAll there is no order by, so matches come in whatever order the database returns
    // them.
    OpenSQL(ADOQuery1, QStringLiteral("select * from T_bankkey") + where.where(), where.params());
}

void TSel_bankfrm::addRecord() { EditAccount(&ADOQuery1, QStringLiteral("add"), objectName()); }

void SelectAccount(const QString &caller, QString &code) { code = RunSelector<TSel_bankfrm>(caller); }
