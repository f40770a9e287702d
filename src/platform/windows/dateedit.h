#pragma once
#include <QDateEdit>

// The date edit of every window and dialog. Tab and Shift+Tab leave it at
// once, as they leave any other field: Qt's own steps through the year, month
// and day first, so a clerk tabbing to the next field typed into the date.
// Entered from either side it marks the year: Qt marks the day when coming
// back with Shift+Tab, and a date typed in full then filled the wrong parts.
// The parts stay within reach: Left and Right select the part before or after,
// Up and Down step the selected part, and typing fills a part and moves on.
class DateEdit : public QDateEdit
{
public:
    explicit DateEdit(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
