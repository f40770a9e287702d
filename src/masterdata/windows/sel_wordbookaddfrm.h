#pragma once
#include "shell/windows/basewindows.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "添加<title>": quick add of words to one list of the word book.
class TSel_wordbookaddfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    TSel_wordbookaddfrm(const QString &title, const QString &listId, QWidget *parent = nullptr);

    QLabel *wordsLabel = nullptr;
    QLineEdit *words = nullptr;
    QCheckBox *lxadd = nullptr; // 连续新增
    QPushButton *Btsave = nullptr;
    QPushButton *Btcancel = nullptr;

public slots:
    void BtsaveClick();

private:
    QString m_title;
    QString m_listId;
};

// Shows the quick-add dialog; word becomes the word saved last (empty after
// a continuous add or when nothing was saved). The query, when given, is
// read again so that it shows the new words.
QString AddDictionaryWord(const QString &caller, const QString &title, const QString &listId, QString &word,
                          SqlQuery *dataset);
