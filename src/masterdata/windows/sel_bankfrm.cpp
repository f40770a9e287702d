#include "masterdata/windows/sel_bankfrm.h"

#include "masterdata/quickfind.h"
#include "masterdata/windows/fz_bank_add.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"
#include "shell/logincontext.h"
#include "shell/sharedfunctions.h"

#include <QHeaderView>

namespace {
GridColumn column(const char *field, const QString &title, int width)
{
    GridColumn c;
    c.field = QLatin1String(field);
    c.title = title;
    c.width = width;
    c.readOnly = true;
    return c;
}
} // namespace

TSel_bankfrm::TSel_bankfrm(QWidget *parent) : TBaseModSelfrm(parent)
{
    setObjectName(QStringLiteral("Sel_bankfrm"));
    setWindowTitle(QStringLiteral("现金银行账户选择"));
    setCategoryTreeVisible(false);
    GridColumn balance = column("balance", QStringLiteral("余额"), 100);
    balance.alignment = Qt::AlignRight | Qt::AlignVCenter;
    DBGridEh1->setColumns({column("num", QStringLiteral("编码"), 80), column("bankkey", QStringLiteral("账户名称"), 150),
                           balance, column("keynum", QStringLiteral("账号"), 160),
                           column("rem", QStringLiteral("备注"), 160)});
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
}

void TSel_bankfrm::FormShow()
{
    TBaseModSelfrm::FormShow();
    DBGridEh1->setColumnDisplayFormat(DBGridEh1->columnOf(QStringLiteral("balance")),
                                      MakeDisplayFormat(loginContext().AmountDecimals));
    OpenSQL(ADOQuery1, QStringLiteral("select * from T_bankkey order by num"));
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TSel_bankfrm::Edit1Change(const QString &text)
{
    FindConditions where;
    where.contains({QStringLiteral("num"), QStringLiteral("py"), QStringLiteral("bankkey")}, text);
    OpenSQL(ADOQuery1, QStringLiteral("select * from T_bankkey") + where.where(), where.params());
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TSel_bankfrm::BtselClick() { chooseCurrentRow(QStringLiteral("num")); }

void TSel_bankfrm::BtaddClick()
{
    EditAccount(&ADOQuery1, QStringLiteral("add"), objectName());
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void SelectAccount(const QString &caller, QString &code) { code = RunSelector<TSel_bankfrm>(caller); }
