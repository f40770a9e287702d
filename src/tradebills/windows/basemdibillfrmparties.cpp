// The party edits (supplier, customer, account, handler, department): their
// pickers, typed names resolved on leaving, and the keys of the header edits.

#include "tradebills/windows/basemdibillfrm.h"

#include "masterdata/windows/sel_bankfrm.h"
#include "masterdata/windows/sel_bmfrm.h"
#include "masterdata/windows/sel_gysfrm.h"
#include "masterdata/windows/sel_khfrm.h"
#include "masterdata/windows/sel_ygfrm.h"
#include "masterdata/windows/sel_zyfrm.h"
#include "platform/windows/datagrid.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

// Handles the header's party edits, each PartyEdit in m_parties tying an edit to its code, its
// typed flag and its picker button. A party gets its value in one of two ways: a picker fills both
// code and name, or text typed in the edit is resolved to a party when the edit loses focus;
// either way the typed flag is cleared. The event filter links them: a key in an edit sets the
// typed flag, Enter on an edit with no code clicks its picker button, and focus-out resolves. The
// warehouse edit ck follows the same pattern with CkNum, CkTyped and warehouseChanged. Here the
// entry of an edit is found, or null when the edit has no entry.
TBasemdibillfrm::PartyEdit *TBasemdibillfrm::partyOf(QObject *watched)
{
    for (PartyEdit &p : m_parties) {
        if (p.edit == watched)
            return &p;
    }
    return nullptr;
}

void TBasemdibillfrm::pickParty(PartyEdit &p)
{
    // Supplier and customer edits take the focus before their picker opens.
    if (p.party == BillParty::Supplier || p.party == BillParty::Customer)
        p.edit->setFocus();
    QString code;
    switch (p.party) {
    case BillParty::Supplier:
        SelectSupplier(0, objectName(), code);
        break;
    case BillParty::Customer:
        SelectCustomer(0, objectName(), code);
        break;
    case BillParty::Account:
        SelectAccount(objectName(), code);
        break;
    case BillParty::Employee:
        SelectEmployee(objectName(), code);
        break;
    case BillParty::Department:
        SelectDepartment(objectName(), code);
        break;
    case BillParty::Warehouse:
    case BillParty::Goods:
        return;
    }
    // PickedValue is set even when the picker returns nothing; an empty code leaves the edit and
    // its code untouched.
    PickedValue = code;
    if (code.isEmpty())
        return;
    // An employee sets the department as well, but only when the lookup finds that employee.
    if (p.party == BillParty::Employee) {
        // The employee brings the department, whatever was chosen before.
        const auto e = employeeWithDepartment(code);
        YgNum = code;
        yg->setText(e ? e->ygname : QString());
        if (e) {
            BmNum = e->bmnum;
            bm->setText(e->bmname);
        }
    } else {
        *p.code = code;
        p.edit->setText(billPartyByCode(p.party, code).name);
    }
    p.edit->setFocus();
    p.edit->selectAll();
    Modified = true;
    *p.typed = false;
    if (p.party == BillParty::Supplier || p.party == BillParty::Customer) {
        excludeOtherParty(p.edit);
        partyChanged(p.edit);
    }
}

void TBasemdibillfrm::excludeOtherParty(QLineEdit *edit)
{
    // In BothExclusive mode a bill keeps only one of supplier and customer: a chosen one with a
    // code clears the other's text, code and typed flag; an empty code leaves the other alone.
    if (m_kind.partyMode != PartyMode::BothExclusive)
        return;
    const bool supplier = edit == gys;
    if ((supplier ? GysNum : KhNum).isEmpty())
        return;
    QLineEdit *other = supplier ? kh : gys;
    other->clear();
    other->setModified(false);
    (supplier ? KhNum : GysNum).clear();
    (supplier ? KhTyped : GysTyped) = false;
}

// Each button opens the picker of a fixed position in m_parties, so the order of the entries
// decides which picker each button opens.
void TBasemdibillfrm::btgysClick() { pickParty(m_parties[0]); }
void TBasemdibillfrm::btkhClick() { pickParty(m_parties[1]); }
void TBasemdibillfrm::btzhClick() { pickParty(m_parties[2]); }
void TBasemdibillfrm::btywyClick() { pickParty(m_parties[3]); }
void TBasemdibillfrm::btbmClick() { pickParty(m_parties[4]); }

void TBasemdibillfrm::btzyClick()
{
    QString phrase;
    SelectSummaryPhrase(objectName(), phrase);
    // An empty phrase leaves the summary unchanged.
    if (phrase.isEmpty())
        return;
    zy->setText(phrase);
    zy->setFocus();
    zy->setCursorPosition(int(zy->text().size()));
    Modified = true;
}

void TBasemdibillfrm::partyEditLeft(QLineEdit *edit)
{
    if (edit == ck) {
        // Only text typed since the last resolve is looked up.
        if (!CkTyped)
            return;
        const auto r = resolveBillParty(BillParty::Warehouse, ck->text());
        const QString old = CkNum;
        if (r && !r->code.isEmpty()) {
            ck->setText(r->name);
            CkNum = r->code;
            Modified = true;
            // A typed warehouse is a change like a picked one.
            warehouseChanged(old);
        } else {
            // A warehouse that isn't found clears the edit and its code; the lines follow only for
            // a kind that drops all lines on a change.
            ck->clear();
            CkNum.clear();
            // Lines filled from the stock of a warehouse go with it.
            if (m_kind.warehouseChange == WarehouseChange::DropAllLines)
                warehouseChanged(old);
        }
        CkTyped = false;
        ck->setModified(false);
        return;
    }
    PartyEdit *p = partyOf(edit);
    // Edits that aren't party edits, and parties whose text wasn't typed, are left as they are.
    if (!p || !*p->typed)
        return;
    const auto r = resolveBillParty(p->party, edit->text());
    if (r && !r->code.isEmpty()) {
        edit->setText(r->name);
        *p->code = r->code;
        Modified = true;
    } else {
        // A partly typed name empties the edit.
        edit->clear();
        p->code->clear();
    }
    *p->typed = false;
    edit->setModified(false);
    if (p->party == BillParty::Supplier || p->party == BillParty::Customer) {
        excludeOtherParty(edit);
        partyChanged(edit);
    }
}

void TBasemdibillfrm::resolveTypedParties()
{
    for (PartyEdit &p : m_parties) {
        // Handler and department are resolved even when hidden; the other parties only when their
        // edit is visible.
        const bool always = p.party == BillParty::Employee || p.party == BillParty::Department;
        if (always || p.edit->isVisible())
            partyEditLeft(p.edit);
    }
}

bool TBasemdibillfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The grid's in-place editor is a line edit placed on the grid's viewport, so its keys
        // count as grid keys too.
        const bool inGrid = watched == DBGridEh1 || (qobject_cast<QLineEdit *>(watched)
                                                     && static_cast<QWidget *>(watched)->parentWidget()
                                                            == DBGridEh1->viewport());
        if (inGrid && linesOpen) {
            // Enter becomes '\r' and any other key its first character; keys without text are not
            // filtered.
            const QChar ch = enter ? QChar(u'\r') : (key->text().isEmpty() ? QChar() : key->text().at(0));
            if (!ch.isNull() && !DBGridEh1->isGridReadOnly() && gridKeyFiltered(ch, qobject_cast<QLineEdit *>(watched)))
                return true;
        }
        if (watched == pjnum && !key->text().isEmpty())
            Modified = true;
        if (watched == ck) {
            // Enter on a warehouse without a code opens the picker and is consumed.
            if (enter && CkNum.trimmed().isEmpty()) {
                btckClick();
                return true;
            }
            if (!enter && !key->text().isEmpty())
                CkTyped = true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        // Every line edit is resolved on losing focus; partyEditLeft ignores edits other than ck
        // and the party edits.
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            partyEditLeft(edit);
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (PartyEdit *p = partyOf(watched)) {
            // Enter on a party without a code clicks its picker button, so the picker opens
            // instead of moving on.
            if (enter && p->code->trimmed().isEmpty()) {
                p->button->click();
                return true;
            }
            if (!enter && !key->text().isEmpty())
                *p->typed = true;
        }
        // Every key in the summary and the paid amount counts as a change, refused or not.
        if ((watched == zy || watched == sfkje) && !key->text().isEmpty() && !enter)
            Modified = true;
        // Enter anywhere but the grid, including a grid editor whose key passed the line filter,
        // moves the focus to the next child and is consumed.
        if (enter && watched != DBGridEh1) {
            focusNextChild();
            return true;
        }
    }
    return TBaseMdiFrm::eventFilter(watched, event);
}
