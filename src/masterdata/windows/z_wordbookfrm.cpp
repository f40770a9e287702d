/*
 * Runs the word-book window as a single MDI child tracked by the global Z_Wordbookfrm pointer. The
 * tree holds every list name from Z_wordsort; selecting one looks up its num as m_listId and loads
 * that list's words into the grid. The entry field and the buttons work in two modes. Normally 新增
 * inserts the typed word; after 修改 the same button saves over row m_editId, 修改 turns into 取消 and
 * delete is disabled. endEditing restores the normal mode. Rights, built-in rows and the writes
 * themselves are left to SaveDictionaryWord, MayEditDictionaryWord and DeleteDictionaryWord.
 */
#include "masterdata/windows/z_wordbookfrm.h"

#include "masterdata/wordbook.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"
#include "shell/rights.h"
#include "shell/windows/help.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Set by the constructor and reset by the destructor; as a QPointer it also turns null once the
// window object is deleted.
QPointer<TZ_Wordbookfrm> Z_Wordbookfrm;

namespace {
// endEditing puts these captions back, so the constructor and the reset share the same text.
const QString addCaption = QStringLiteral("新增(&A)");
const QString editCaption = QStringLiteral("修改(&E)");
} // namespace

TZ_Wordbookfrm::TZ_Wordbookfrm(QWidget *parent) : TBaseMdiFrm(parent)
{
    setObjectName(QStringLiteral("Z_Wordbookfrm"));
    setWindowTitle(WordbookModule);
    setAttribute(Qt::WA_DeleteOnClose);
    // Registering here lets ShowDictionary find this window while it exists.
    Z_Wordbookfrm = this;

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    GridColumn number;
    number.title = QStringLiteral("序号");
    number.width = 50;
    number.rowNumber = true;
    number.readOnly = true;
    GridColumn words;
    words.field = QStringLiteral("Words");
    // No title is set here: TreeView1Change gives column 1 the name of the selected list.
    words.width = 220;
    words.readOnly = true;
    DBGridEh1->setColumns({number, words});
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);

    SortLabel = new QLabel(QStringLiteral("类型*："), this);
    Sort = new QLineEdit(this);
    Sort->setObjectName(QStringLiteral("Sort"));
    const QSize size(75, 25);
    bAdd = makeButton(this, addCaption, "bAdd", size);
    Bedit = makeButton(this, editCaption, "Bedit", size);
    Bdel = makeButton(this, QStringLiteral("删除(&D)"), "Bdel", size);
    Bhelp = makeButton(this, QStringLiteral("帮助"), "Bhelp", size);
    Bclose = makeButton(this, QStringLiteral("退出(&X)"), "Bclose", size);

    auto *entry = new QHBoxLayout;
    entry->addWidget(SortLabel);
    entry->addWidget(Sort, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {bAdd, Bedit, Bdel, Bhelp, Bclose})
        buttons->addWidget(b);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(DBGridEh1, 1);
    rightLayout->addLayout(entry);
    rightLayout->addLayout(buttons);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(TreeView1);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(560, 400);

    connect(bAdd, &QPushButton::clicked, this, &TZ_Wordbookfrm::bAddClick);
    connect(Bedit, &QPushButton::clicked, this, &TZ_Wordbookfrm::BeditClick);
    connect(Bdel, &QPushButton::clicked, this, &TZ_Wordbookfrm::BdelClick);
    connect(Bhelp, &QPushButton::clicked, this, &TZ_Wordbookfrm::BhelpClick);
    connect(Bclose, &QPushButton::clicked, this, &QWidget::close);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { TreeView1Change(current); });
    // A click on a cell while a word is being changed abandons the change.
    connect(DBGridEh1, &QAbstractItemView::pressed, this, [this] {
        if (m_editing) {
            endEditing();
            Sort->clear();
        }
    });
    // loadLists also leaves edit mode off.
    loadLists();
}

TZ_Wordbookfrm::~TZ_Wordbookfrm()
{
    // The global is cleared only if it still points here, so a registration by a newer window is
    // left alone.
    if (Z_Wordbookfrm == this)
        Z_Wordbookfrm = nullptr;
}

void TZ_Wordbookfrm::loadLists()
{
    TreeView1->clear();
    SqlQuery lists;
    if (OpenSQL(lists, QStringLiteral("select Wordtype from Z_wordsort order by items"))) {
        // Names are trimmed, so WordListId later receives the trimmed name.
        for (lists.first(); !lists.eof(); lists.next())
            TreeView1->addTopLevelItem(new QTreeWidgetItem({lists.text(QStringLiteral("Wordtype")).trimmed()}));
    }
    // The flag is reset directly rather than through endEditing, so the button captions are not
    // touched.
    m_editing = false;
}

void TZ_Wordbookfrm::TreeView1Change(QTreeWidgetItem *current)
{
    if (!current)
        return;
    // Switching lists leaves edit mode, because m_editId belongs to the old list.
    if (m_editing)
        endEditing();
    m_listName = current->text(0);
    DBGridEh1->setColumnTitle(1, m_listName);
    SortLabel->setText(m_listName + QStringLiteral("*："));
    // WordListId gives an empty id for an unknown name or a failed lookup.
    m_listId = WordListId(m_listName);
    loadWords();
}

void TZ_Wordbookfrm::loadWords()
{
    OpenSQL(ADOQuery1, QStringLiteral("select * from Z_wordbook where Sortid=? order by id"), {m_listId});
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TZ_Wordbookfrm::endEditing()
{
    bAdd->setText(addCaption);
    Bedit->setText(editCaption);
    Bdel->setEnabled(true);
    m_editing = false;
    m_editId = 0;
}

void TZ_Wordbookfrm::bAddClick()
{
    if (!TreeView1->currentItem())
        return;
    // In edit mode the save goes over m_editId; otherwise id 0 makes SaveDictionaryWord insert a
    // new word.
    const WordResult r = SaveDictionaryWord(m_listName, m_listId, m_editing ? m_editId : 0, Sort->text());
    if (r != WordResult::Saved) {
        Sort->setFocus();
        return;
    }
    if (m_editing)
        endEditing();
    // The current row is kept across the reload and restored only if it still exists. For example,
    // row 5 is dropped when the reload brings back 5 rows (0–4).
    const int row = DBGridEh1->currentRowIndex();
    loadWords();
    if (row >= 0 && row < DBGridEh1->rowCount())
        DBGridEh1->setCurrentRowIndex(row);
    Sort->clear();
    Sort->setFocus();
}

void TZ_Wordbookfrm::BeditClick()
{
    // In edit mode this button is 取消: it leaves edit mode, but only for a user with the edit
    // right.
    if (m_editing) {
        if (CheckRight(WordbookModule, QStringLiteral("isEdit"))) {
            endEditing();
            Sort->clear();
        }
        return;
    }
    // With no current row only the right check runs, and its result is ignored.
    if (!DBGridEh1->hasRows() || DBGridEh1->currentRowIndex() < 0) {
        CheckRight(WordbookModule, QStringLiteral("isEdit"));
        return;
    }
    // gd marks a built-in row; MayEditDictionaryWord refuses such rows, and refuses users without
    // the edit right.
    if (!MayEditDictionaryWord(currentGridValue(DBGridEh1, QStringLiteral("gd")).toInt() != 0))
        return;
    bAdd->setText(QStringLiteral("保存(&A)"));
    Bedit->setText(QStringLiteral("取消(&E)"));
    Bdel->setEnabled(false);
    Sort->setText(currentGridValue(DBGridEh1, QStringLiteral("Words")).toString());
    // The id is kept so that the next save updates this row instead of inserting one.
    m_editId = currentGridValue(DBGridEh1, QStringLiteral("id")).toLongLong();
    m_editing = true;
    Sort->setFocus();
}

void TZ_Wordbookfrm::BdelClick()
{
    // With no current row only the delete right is checked, and its result is ignored.
    if (!DBGridEh1->hasRows() || DBGridEh1->currentRowIndex() < 0) {
        CheckRight(WordbookModule, QStringLiteral("isDel"));
        return;
    }
    // The grid is reloaded only on Saved; a refusal, a cancel or a failure leaves it as it is.
    if (DeleteDictionaryWord(currentGridValue(DBGridEh1, QStringLiteral("id")).toLongLong(), m_listName,
                             currentGridValue(DBGridEh1, QStringLiteral("Words")).toString(),
                             currentGridValue(DBGridEh1, QStringLiteral("gd")).toInt() != 0)
        == WordResult::Saved)
        loadWords();
}

void TZ_Wordbookfrm::BhelpClick() { OpenHelpTopic(HelpTopic::Wordbook); }

void ShowDictionary(const QString &)
{
    // A live window is only raised, so at most one word book is open.
    if (Z_Wordbookfrm) {
        bringMdiChildToFront(Z_Wordbookfrm);
        return;
    }
    OpenMdiChild(Z_Wordbookfrm);
    // The new subwindow is moved vertically only: centred on the primary screen's height, then
    // raised 60 pixels, never above 0. Example: screen 1080 and window 400 give (1080−400)/2 =
    // 340, minus 60 = 280. Without a screen the result is negative and becomes 0.
    if (QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(Z_Wordbookfrm->parentWidget())) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const int screenHeight = screen ? screen->geometry().height() : 0;
        const int top = int(std::lround((screenHeight - sub->height()) / 2.0)) - 60;
        sub->move(sub->x(), std::max(0, top));
    }
}
