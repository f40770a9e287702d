#pragma once
#include "shell/windows/oth_waitfrm.h"

// Shown while the goods are re-costed: an animation and two text lines.
// Not modal; frees itself when closed.
class TOth_WaitHSfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TOth_WaitHSfrm(QWidget *parent = nullptr);
    ~TOth_WaitHSfrm() override;

    // The progress window on screen, or nullptr.
    static TOth_WaitHSfrm *live();

    // Sets both lines and starts the animation; a file that cannot be played
    // is reported and the window goes on without a picture.
    void start(const QString &line1, const QString &line2, const QString &animationFile);

    QLabel *firstLine() const { return m_line1; }
    QLabel *secondLine() const { return m_line2; }
    AnimationLabel *animation() const { return m_animation; }

private:
    QLabel *m_line1;
    QLabel *m_line2;
    AnimationLabel *m_animation;

    static inline TOth_WaitHSfrm *s_live = nullptr;
};
