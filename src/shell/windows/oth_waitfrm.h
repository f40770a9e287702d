#pragma once
#include "shell/windows/basewindows.h"

#include <QLabel>

class QFrame;

// Plays an animation file, scaled to the label, from its first frame.
class AnimationLabel : public QLabel
{
    Q_OBJECT
public:
    explicit AnimationLabel(QWidget *parent = nullptr);
    // An empty path plays nothing. False when the file cannot be played.
    bool play(const QString &file);
};

// Shown while a long operation runs: an animation and one text line. It is
// not modal and frees itself when closed.
class TOth_waitfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TOth_waitfrm(QWidget *parent = nullptr);
    ~TOth_waitfrm() override;

    // The wait window on screen, or nullptr.
    static TOth_waitfrm *live();

    // Sets the text and starts the animation; a file that cannot be played
    // is reported and the window goes on without a picture.
    void start(const QString &text, const QString &animationFile);

    QLabel *textLine() const { return m_text; }
    AnimationLabel *animation() const { return m_animation; }

private:
    QFrame *m_panel;
    QLabel *m_text;
    AnimationLabel *m_animation;

    static inline TOth_waitfrm *s_live = nullptr;
};

// Shared by the wait windows: starts the animation, says so when the file
// cannot be played.
void startAnimation(AnimationLabel *label, const QString &file);
// Widens a fixed-size window so a text line ending at its right is not cut.
void widenForText(QWidget *window, const QLabel *line, int rightMargin);
