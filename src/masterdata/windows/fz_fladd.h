#pragma once
#include "shell/windows/basewindows.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "添加类别": adds categories under one parent and shows each new one in
// the caller's tree.
class TFz_fladd : public Tbasemodfrm
{
    Q_OBJECT
public:
    TFz_fladd(const QString &table, const QString &parentCode, QTreeWidget *tree, const QString &caller,
              QWidget *parent = nullptr);

    QLineEdit *flname = nullptr;
    QLabel *Label1 = nullptr; // the parent's name
    QCheckBox *chk1 = nullptr; // 连续新增
    QPushButton *Btadd = nullptr;
    QPushButton *Btclose = nullptr;

    QString LastAddedCode; // code of the category added last; empty when none

public slots:
    void BtaddClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_table;
    QString m_parent;
    QTreeWidget *m_tree;
};

// Shows the dialog for the children of parentCode (the category selected in
// the caller's tree; the root when none is) and adds each new category to
// that tree. mode and node are what every caller passes ("Add",
// CategoryTreeNode); neither changes anything. Returns the code of the last
// category added, or empty.
QString AddCategory(const QString &mode, const QString &table, const QString &parentParentCode,
                    const QString &parentCode, QTreeWidgetItem *&node, QTreeWidget *tree, const QString &caller);
