#pragma once
#include "shell/navigation.h"
#include "shell/windows/basewindows.h"

#include <QList>
#include <QPointer>

class QFrame;
class QLabel;
class QMenu;
class QToolButton;

// The navigation page: the areas of the business on the left, the flow chart
// of the chosen area in the middle with the master-data strip under it, and
// the area's reports on the right. Every button and link fires an item of
// the main menu; the page itself holds no business logic.
class TDhfrm : public TBaseMdiFrm
{
    Q_OBJECT
public:
    explicit TDhfrm(QWidget *parent = nullptr);
    ~TDhfrm() override; // FormDestroy: clears Dhfrm

    // One entry of the left column.
    struct Entry
    {
        NavigationArea area;
        QFrame *panel = nullptr;     // PMamuXs, ...
        QLabel *hover = nullptr;     // XSImg1, ...
        QLabel *selection = nullptr; // xsImg2, ...
        QLabel *icon = nullptr;
        QLabel *caption = nullptr;
        QFrame *page = nullptr;      // PanXs, ...
        QFrame *reports = nullptr;   // FindXsPan, ... (business areas)
        QLabel *bar = nullptr;       // xsBan, ... (business areas)
        QToolButton *stripButton = nullptr; // khzl, ... (business areas)
    };

    QFrame *PanTop = nullptr;
    QLabel *vartxt2 = nullptr; // version
    QLabel *webLink = nullptr;
    QLabel *feedbackLink = nullptr;
    QLabel *contactLink = nullptr;
    QLabel *helpLink = nullptr;
    QFrame *Panel1 = nullptr;  // left column
    QFrame *PanMain = nullptr; // the pages, the strip and the thin bar
    QWidget *pageHost = nullptr;
    QFrame *PanZl = nullptr;
    QFrame *Panel7 = nullptr;
    QFrame *PanRight = nullptr;
    QMenu *PopupMenu1 = nullptr;

    const Entry &entry(NavigationArea area) const;
    // The area whose selection picture shows.
    NavigationArea selectedArea() const;
    // A clickable element (button, link, pop-up item) by its name.
    QObject *element(const QString &name) const;

    // Size from the screen, layout, version, start state by the settings.
    void FormShow();
    // Places every element from the current sizes (halves to even).
    void FormResize();
    void selectArea(NavigationArea area);

    // The main window closes the page at re-login; a user's close leaves it.
    void allowClose() { m_closeAllowed = true; }

    void helpLinkClick();
    void webLinkClick();
    void feedbackLinkClick();
    void contactLinkClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *flowButton(QWidget *page, const QString &name, const QString &caption, const QColor &colour);
    QToolButton *stripButton(const QString &name, const QString &caption, const QColor &colour);
    QLabel *picture(QWidget *parent, const QString &name, const QPixmap &pixmap);
    void buildEntries();
    void buildPages();
    void buildReports();
    void buildTopBand();
    void layoutFlow(QFrame *page, const QStringList &names, const QStringList &arrows);
    void layoutGrid(QFrame *page, const QStringList &names);
    void layoutFunds();
    void layoutOpening();
    void clearLeftHover();
    void clearPageHover();
    void clearReportHighlight(Entry &e);
    void highlightLink(QLabel *link);
    void setBold(QWidget *w, bool bold, bool underline = false);
    Entry *entryOf(QObject *watched);
    void fire(const QString &component);

    QList<Entry> m_entries;
    QList<QToolButton *> m_hoverButtons; // flow and strip buttons that turn bold
    QHash<QObject *, QString> m_components;
    QList<QLabel *> m_topLinks;
    bool m_closeAllowed = false;
    bool m_shown = false;
};

// The open page, cleared when it goes away.
extern QPointer<TDhfrm> Dhfrm;

// 导航图: opens the page or brings it to the front.
void ShowNavigationPage();
