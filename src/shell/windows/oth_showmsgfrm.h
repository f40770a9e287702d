#pragma once
#include "shell/windows/basewindows.h"

#include <QPixmap>

class QLabel;
class QPushButton;

// The program's own message box: a picture, a text line, an optional second
// line and the buttons of one set. exec() returns the answer of the pressed
// button; Esc and the close button give 0.
class TOth_showmsgfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    TOth_showmsgfrm(int icon, int buttons, const QString &text, const QString &text2, QWidget *parent = nullptr);
    ~TOth_showmsgfrm() override;

    // The box on screen, or nullptr.
    static TOth_showmsgfrm *live();

    int iconCode() const { return m_icon; }
    int buttonSet() const { return m_buttons; }

protected:
    bool formKeyDown(QKeyEvent *event) override;

private:
    QPushButton *addButton(const QString &caption, int answer);

    int m_icon;
    int m_buttons;
    QList<QPushButton *> m_buttonRow;
    QPushButton *m_ok = nullptr; // "确定" of the one-button set, pressed by Enter

    static inline TOth_showmsgfrm *s_live = nullptr;
};

// The 80 by 80 picture of an icon code: 1 question, 2 information, 3 error;
// a null pixmap for any other code.
QPixmap messagePicture(int icon);
