#pragma once
#include "shell/windows/basewindows.h"

class QLineEdit;
class QPushButton;

// "打印报表管理": names a new print format of a bill title (copying the
// title's base template) or renames the current one of the list.
class TOth_PrintAddfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TOth_PrintAddfrm(QWidget *parent = nullptr);

    QLineEdit *Prtname = nullptr;
    QLineEdit *Rem = nullptr;
    QPushButton *Btadd = nullptr;
    QPushButton *Btclose = nullptr;

    // "add", or anything else to edit the list's current row.
    void setMode(const QString &title, const QString &mode);

public slots:
    void BtaddClick();

private:
    QString m_title;
    QString m_mode;
    qint64 m_autoid = 0;
};

// Adds a format of the title to the list (TargetDataSet of the dialog) or
// renames its current row; the list is read again and stands on the row
// written. The owner's name is not used.
void EditPrintFormat(const QString &owner, const QString &title, SqlQuery *list, const QString &mode);
