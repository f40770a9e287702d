/*
 * Adds categories to one table under one fixed parent code. Each is saved through AddCategoryRow
 * and then added as a child node to the caller's tree, when one was given. The caller's name picks
 * the title, and the parent's name, when its row is found, is shown above the edit. With 连续新增 the
 * dialog stays open after each add until the parent has no room left. LastAddedCode records the
 * newest code for AddCategory to return.
 */
#include "masterdata/windows/fz_fladd.h"

#include "masterdata/categories.h"
#include "masterdata/windows/categorytree.h"
#include "shell/prompter.h"
#include "shell/windows/sharedwidgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFz_fladd::TFz_fladd(const QString &table, const QString &parentCode, QTreeWidget *tree, const QString &caller,
                     QWidget *parent)
    : Tbasemodfrm(parent), m_table(table), m_parent(parentCode), m_tree(tree)
{
    setObjectName(QStringLiteral("Fz_fladd"));
    Caller = caller;
    // Any caller other than the three named gets the general title. The title is also passed to
    // AddCategoryRow.
    if (caller == QLatin1String("Fz_goods"))
        setWindowTitle(QStringLiteral("新增商品类别"));
    else if (caller == QLatin1String("Fz_kh"))
        setWindowTitle(QStringLiteral("新增客户类别"));
    else if (caller == QLatin1String("Fz_gys"))
        setWindowTitle(QStringLiteral("新增供应商类别"));
    else
        setWindowTitle(QStringLiteral("添加类别"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // When no category row has the parent code, Label1 stays empty.
    if (const auto row = categoryByCode(m_table, m_parent))
        Label1->setText(QStringLiteral("上 级 组：") + row->name.trimmed());
    flname = new QLineEdit(this);
    flname->setObjectName(QStringLiteral("flname"));
    flname->setMinimumWidth(200);
    auto *nameLabel = new QLabel(QStringLiteral("类别名称："), this);
    nameLabel->setBuddy(flname);
    chk1 = new QCheckBox(QStringLiteral("连续新增"), this);
    chk1->setObjectName(QStringLiteral("chk1"));
    Btadd = makeButton(this, QStringLiteral("新增(&A)"), "Btadd", QSize(80, 28));
    Btclose = makeButton(this, QStringLiteral("取消(&C)"), "Btclose", QSize(80, 28));

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(flname, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chk1);
    buttons->addStretch(1);
    buttons->addWidget(Btadd);
    buttons->addWidget(Btclose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    layout->setSpacing(12);
    layout->addWidget(Label1);
    layout->addLayout(nameRow);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(330, 150)));

    connect(Btadd, &QPushButton::clicked, this, &TFz_fladd::BtaddClick);
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFz_fladd::showEvent(QShowEvent *event)
{
    Tbasemodfrm::showEvent(event);
    flname->setFocus();
}

void TFz_fladd::BtaddClick()
{
    // Tested as typed: a name of blanks passes and is stored empty.
    if (flname->text().isEmpty()) {
        ShowMsg(2, 1, QStringLiteral("必须输入分类名称！"));
        flname->setFocus();
        return;
    }
    const QString name = flname->text().trimmed();
    // The name is trimmed before it is saved, so both the stored row and the new tree node have no
    // outer blanks.
    const AddedCategory added = AddCategoryRow(m_table, m_parent, name, windowTitle());
    switch (added.result) {
    case AddCategoryResult::Added:
        break;
    case AddCategoryResult::Full:
        reject(); // nothing can be added under this parent any more
        return;
    case AddCategoryResult::DuplicateName:
    case AddCategoryResult::Failed:
        flname->setFocus();
        return;
    }
    LastAddedCode = added.code;
    if (m_tree) {
        QTreeWidgetItem *parentNode = m_tree->currentItem();
        // The tree's current item is used only when its code is the parent code. Otherwise, as for
        // the root that AddCategory picks when nothing was selected, the node is looked up by
        // code.
        if (categoryCodeOf(parentNode) != m_parent)
            parentNode = FindCategoryNode(m_tree, m_parent);
        // The parent is expanded only when the child node was added, so the new category comes
        // into view.
        if (addChildCategoryNode(parentNode, name, added.code))
            parentNode->setExpanded(true);
    }
    if (!chk1->isChecked()) {
        accept();
        return;
    }
    flname->clear();
    flname->setFocus();
    // Checked after each continued add. Once the parent has MaxChildCategories children (count >
    // MaxChildCategories - 1), no further add is offered: the user is told and the dialog closes.
    if (categoryChildCount(m_table, m_parent) > MaxChildCategories - 1) {
        ShowInfo(QStringLiteral("每个分类最多建立99个下级类别,该类别已建立99个，无法继续添加！"));
        accept();
    }
}

QString AddCategory(const QString &, const QString &table, const QString &, const QString &parentCode,
                    QTreeWidgetItem *&, QTreeWidget *tree, const QString &caller)
{
    // Opened before any category was chosen, the new category goes under
    // the root.
    const QString parent = parentCode.trimmed().isEmpty() ? RootCategoryCode : parentCode;
    TFz_fladd dialog(table, parent, tree, caller);
    dialog.exec();
    // Empty when nothing was added, because LastAddedCode is set only after Added. With 连续新增 it
    // holds the last of several codes.
    return dialog.LastAddedCode;
}
