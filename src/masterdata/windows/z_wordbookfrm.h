#pragma once
#include "shell/dataaccess.h"
#include "shell/windows/basewindows.h"

#include <QPointer>

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "数据字典": every word list of the word book, with add, change and delete.
class TZ_Wordbookfrm : public TBaseMdiFrm
{
    Q_OBJECT
public:
    explicit TZ_Wordbookfrm(QWidget *parent = nullptr);
    ~TZ_Wordbookfrm() override; // clears Z_Wordbookfrm

    QTreeWidget *TreeView1 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QLabel *SortLabel = nullptr;
    QLineEdit *Sort = nullptr;
    QPushButton *bAdd = nullptr;
    QPushButton *Bedit = nullptr;
    QPushButton *Bdel = nullptr;
    QPushButton *Bclose = nullptr;
    QPushButton *Bhelp = nullptr;

    SqlQuery ADOQuery1; // the words of the selected list

    bool isEditing() const { return m_editing; }
    QString listName() const { return m_listName; }

public slots:
    void bAddClick();
    void BeditClick();
    void BdelClick();
    void BhelpClick();
    void TreeView1Change(QTreeWidgetItem *current);

private:
    void loadLists();
    void loadWords();
    void endEditing();

    bool m_editing = false;
    qint64 m_editId = 0;
    QString m_listName;
    QString m_listId;
};

// The open word book, cleared when it goes away.
extern QPointer<TZ_Wordbookfrm> Z_Wordbookfrm;

// Opens the word book or brings the open one to the front. The caller
// changes nothing.
void ShowDictionary(const QString &caller);
