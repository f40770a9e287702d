#pragma once
#include "shell/windows/basewindows.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// "摘要-新增": adds summary phrases (word list "07").
class TFz_zy_add : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TFz_zy_add(QWidget *parent = nullptr);

    QLineEdit *zyname = nullptr;
    QCheckBox *chk1 = nullptr; // 连续新增
    QPushButton *Btadd = nullptr;
    QPushButton *Btcancel = nullptr;

public slots:
    void BtaddClick();
};

// Shows the summary-phrase dialog; the query, when given, is read again so
// that it shows the new phrases. The only mode is "add".
void AddSummaryPhrase(SqlQuery *dataset, const QString &mode, const QString &caller);
