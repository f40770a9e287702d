#pragma once
#include "masterdata/windows/basemodselfrm.h"
#include "shell/dataaccess.h"

// "<title>选择": picks a word of one word-book list; can add words on the spot.
class TSel_Wordbookfrm : public TBaseModSelfrm
{
    Q_OBJECT
public:
    TSel_Wordbookfrm(const QString &title, const QString &listId, QWidget *parent = nullptr);

    SqlQuery ADOQuery1;

    void BtselClick() override;
    void BtaddClick() override;
    void Edit1Change(const QString &text) override;

protected:
    void FormShow() override;

private:
    QString m_title;
    QString m_listId;
};

// Shows the word selector; word becomes the chosen word, or empty.
QString SelectDictionaryWord(const QString &caller, const QString &title, const QString &listId, QString &word);
