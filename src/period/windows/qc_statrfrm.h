#pragma once
#include "shell/windows/basewindows.h"

class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;

// 启用账套: the start month, the creation date, a backup before the start
// and the start itself, which ends the program when it succeeds.
class TQc_Statrfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TQc_Statrfrm(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QDateEdit *Statdate = nullptr;
    QLabel *Label3 = nullptr;
    QProgressBar *JDTbar = nullptr;
    QPushButton *stat = nullptr;
    QPushButton *Btclose = nullptr;
    QPushButton *FlatSpeedButton1 = nullptr;

    bool running() const { return m_running; }
    void reject() override;

public slots:
    void statClick();
    void FlatSpeedButton1Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_running = false;
};

// Opens the dialog modally; a started set is refused instead.
void ShowStartOfUse(const QString &owner);
