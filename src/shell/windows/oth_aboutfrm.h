#pragma once
#include "shell/windows/basewindows.h"

#include <QPointer>

class QLabel;
class QPushButton;

// The about box "关于本软件": title, version, the maker's service telephone,
// web site and e-mail (both clickable) over a drawn background.
class TOth_aboutfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TOth_aboutfrm(QWidget *parent = nullptr);
    ~TOth_aboutfrm() override; // FormDestroy: clears Oth_aboutfrm

    QWidget *PAll = nullptr;    // the background
    QLabel *Label1 = nullptr;   // title
    QLabel *Label2 = nullptr;   // version
    QLabel *Label3 = nullptr;   // service telephone
    QLabel *Label4 = nullptr;   // maker
    QLabel *Label6 = nullptr;   // web site link
    QLabel *Label7 = nullptr;   // e-mail link
    QPushButton *Btclose = nullptr;

    // The addresses behind the two links (from the program's settings).
    static QString homePage();
    static QString email();

public slots:
    void Label6Click();
    void Label7Click();
    void BtcloseClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setLinkHot(QLabel *link, bool hot);
};

// The open about box, cleared when it goes away.
extern QPointer<TOth_aboutfrm> Oth_aboutfrm;

void ShowAbout(const QString &caller);
