#include "shell/windows/programlook.h"

#include <QApplication>
#include <QCheckBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTranslator>

// The pictures live in a static library: nothing would pull them in.
static void initLookResources() { Q_INIT_RESOURCE(resources); }

namespace {
void ensureResources()
{
    static const bool done = (initLookResources(), true);
    (void)done;
}

bool isCheckOrRadio(const QWidget *w) { return qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w); }

// Styles mark focus on a check box only after a Tab; the dialogs here move
// the focus with Enter as well, so the mark is drawn whenever it has focus.
class ProgramStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if ((element == CE_CheckBox || element == CE_RadioButton) && (option->state & State_HasFocus)) {
            if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
                QStyleOptionButton marked(*button);
                marked.state |= State_KeyboardFocusChange;
                QProxyStyle::drawControl(element, &marked, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // A plain dotted frame round the text: plainly visible on any palette.
        if (element == PE_FrameFocusRect && isCheckOrRadio(widget)) {
            painter->save();
            QPen pen(option->palette.color(QPalette::Highlight).darker(120), 1, Qt::DotLine);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};
} // namespace

QIcon programIcon()
{
    ensureResources();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/images/program-%1.png").arg(size), QSize(size, size));
    return icon;
}

QPixmap backgroundPicture()
{
    ensureResources();
    return QPixmap(QStringLiteral(":/images/background.png"));
}

void installProgramLook()
{
    ensureResources();
    // Month and day names, dates and numbers in Qt's own dialogs.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Buttons and texts of Qt's own dialogs.
    static QTranslator *qtTranslator = nullptr;
    if (!qtTranslator) {
        qtTranslator = new QTranslator(qApp);
        if (qtTranslator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qtTranslator);
    }
    // Every window without an icon of its own, MDI children included, shows it.
    QApplication::setWindowIcon(programIcon());
    if (!dynamic_cast<ProgramStyle *>(QApplication::style()))
        QApplication::setStyle(new ProgramStyle(QStyleFactory::create(QApplication::style()->name())));
}
