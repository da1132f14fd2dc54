/*
 * Gives Qt widgets the calls and conventions of Windows dialog controls. Ids and style bits live
 * in dynamic properties of the widget, and the free functions find the right Qt call for text and
 * check state by trying casts in turn. The list and combo classes read their style bits at each
 * insertion, so a sort style must be set before entries are added. Their content and selection
 * calls, like the slider's range and position calls, block Qt signals, so changes made by the
 * program do not arrive as user input. TakeOverFrom copies the state of a plain Qt widget into its
 * replacement.
 */
#include "UiControls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

namespace ui {

namespace {
// Readers and writers share these property names; a name changed in one place only would make the
// values read as 0.
const char* const kId = "ui.id";
const char* const kStyle = "ui.style";
const char* const kExStyle = "ui.exStyle";

// Sorted insert as the Windows lists do it: before the first entry that sorts after
// the text, case ignored; equal texts go after the existing ones.
template <class Get>
int SortedIndex(int count, const QString& text, Get get)
{
    // Relies on the entries being in order already. Adding "b" to "a", "B", "c" passes "a" and the
    // equal "B", stops at "c" and returns 2.
    for (int i = 0; i < count; ++i)
        if (QString::compare(get(i), text, Qt::CaseInsensitive) > 0)
            return i;
    return count;
}
}  // namespace

// 0 stands for both a null widget and a widget that was never given an id, so it cannot serve as a
// real id.
int ControlId(const QWidget* w)
{
    if (!w)
        return 0;
    const QVariant v = w->property(kId);
    return v.isValid() ? v.toInt() : 0;
}

// Unlike the readers, the three property setters need a widget that is not null.
void SetControlId(QWidget* w, int id) { w->setProperty(kId, id); }

unsigned ControlStyle(const QWidget* w)
{
    // A missing style reads as no bits set, so tests such as the one for CBS_SORT simply fail.
    const QVariant v = w ? w->property(kStyle) : QVariant();
    return v.isValid() ? v.toUInt() : 0u;
}

void SetControlStyle(QWidget* w, unsigned style) { w->setProperty(kStyle, style); }

unsigned ControlExStyle(const QWidget* w)
{
    const QVariant v = w ? w->property(kExStyle) : QVariant();
    return v.isValid() ? v.toUInt() : 0u;
}

void SetControlExStyle(QWidget* w, unsigned exStyle) { w->setProperty(kExStyle, exStyle); }

// The first matching kind decides. Check boxes and radio buttons are covered by QAbstractButton,
// and a widget of no listed kind, such as GroupFrame, gives its window title.
QString GetControlText(const QWidget* w)
{
    if (!w)
        return QString();
    if (auto b = dynamic_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto l = dynamic_cast<const QLabel*>(w))
        return l->text();
    if (auto e = dynamic_cast<const QLineEdit*>(w))
        return e->text();
    if (auto m = dynamic_cast<const QPlainTextEdit*>(w))
        return m->toPlainText();
    if (auto c = dynamic_cast<const QComboBox*>(w))
        return c->isEditable() ? c->currentText() : (c->currentIndex() >= 0 ? c->currentText() : QString());
    // Takes the current item, which is empty text when the list has none.
    if (auto lb = dynamic_cast<const QListWidget*>(w))
        return lb->currentItem() ? lb->currentItem()->text() : QString();
    return w->windowTitle();
}

// Does not block signals: a line edit whose text changes here still emits textChanged, unlike the
// setters of the classes below.
void SetControlText(QWidget* w, const QString& text)
{
    if (!w)
        return;
    if (auto b = dynamic_cast<QAbstractButton*>(w)) {
        b->setText(text);
        b->update();
    } else if (auto l = dynamic_cast<QLabel*>(w)) {
        l->setText(text);
    } else if (auto e = dynamic_cast<QLineEdit*>(w)) {
        e->setText(text);
    } else if (auto m = dynamic_cast<QPlainTextEdit*>(w)) {
        m->setPlainText(text);
    } else if (auto c = dynamic_cast<QComboBox*>(w)) {
        // A fixed list can only select an entry it has. The match ignores case, and a text that is
        // not found gives index -1, which clears the selection.
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text, Qt::MatchFixedString));
    } else {
        // GroupFrame paints its window title as the caption, so a new title needs a repaint to
        // become visible.
        w->setWindowTitle(text);
        w->update();
    }
}

int GetControlCheck(const QWidget* w)
{
    // Asked first, so a widget that keeps its own CheckState answers for itself even if it is also
    // a Qt button.
    if (auto c = dynamic_cast<const CheckState*>(w))
        return c->GetCheck();
    if (auto cb = dynamic_cast<const QCheckBox*>(w))
        return cb->checkState() == Qt::Checked ? 1 : cb->checkState() == Qt::PartiallyChecked ? 2 : 0;
    if (auto b = dynamic_cast<const QAbstractButton*>(w))
        return b->isChecked() ? 1 : 0;
    return 0;
}

void SetControlCheck(QWidget* w, int check)
{
    if (auto c = dynamic_cast<CheckState*>(w)) {
        c->SetCheck(check);
    } else if (auto cb = dynamic_cast<QCheckBox*>(w)) {
        // Only 1 and 2 have a meaning of their own; other values uncheck the box.
        const Qt::CheckState s = check == 1 ? Qt::Checked : check == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
        if (cb->checkState() != s) {
            // Tri-state is never switched off again here, so a box that has once shown 2 lets the
            // user click through all three states.
            if (check == 2)
                cb->setTristate(true);
            cb->setCheckState(s);
        }
    } else if (auto b = dynamic_cast<QAbstractButton*>(w)) {
        // A button that is not checkable, such as an ordinary push button, is left alone;
        // otherwise any non-zero value checks it.
        if (b->isCheckable() && b->isChecked() != (check != 0))
            b->setChecked(check != 0);
    }
}

Static::Static(QWidget* parent) : QLabel(parent)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Static::paintEvent(QPaintEvent* e)
{
    // The low five bits hold one kind number, not separate flags, so they are masked out and
    // compared as a whole.
    const unsigned kind = ControlStyle(this) & 0x1F;
    if (kind == SS_BLACKFRAME || kind == SS_ETCHEDFRAME) {
        QPainter p(this);
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height. For a
        // label 100 wide, r is 99 wide and its right line falls on column 99, the last visible
        // one.
        const QRect r = rect().adjusted(0, 0, -1, -1);
        if (kind == SS_BLACKFRAME) {
            p.setPen(Qt::black);
            p.drawRect(r);
        } else {
            // The grey and the white rectangle are shifted by one pixel against each other, which
            // looks like an engraved groove.
            p.setPen(QColor(128, 128, 128));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(Qt::white);
            p.drawRect(r.adjusted(1, 1, 0, 0));
        }
        return;
    }
    QLabel::paintEvent(e);
}

// Qt makes push buttons in a dialog auto-default, so Enter would press the one with the focus;
// this turns that off.
Button::Button(QWidget* parent) : QPushButton(parent) { setAutoDefault(false); }

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {}

// Without auto-exclusion Qt no longer unchecks the neighbours with the same parent, so the code
// using the buttons must keep one choice per group.
RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent) { setAutoExclusive(false); }

GroupFrame::GroupFrame(QWidget* parent) : QWidget(parent)
{
    // The frame may cover the controls it surrounds; mouse events pass through to what lies
    // beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void GroupFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFontMetrics fm(font());
    const QString text = windowTitle();
    // The top line runs through the middle of the caption: with a font height of 16 it lies at 8,
    // while the caption takes rows 0 to 15.
    const int top = fm.height() / 2;
    const QRect r(0, top, width(), height() - top);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(r.adjusted(0, 0, -2, -2));
    p.setPen(Qt::white);
    p.drawRect(r.adjusted(1, 1, -1, -1));
    if (!text.isEmpty()) {
        const QString shown = QStringLiteral(" ") + text + QStringLiteral(" ");
        const int w = fm.horizontalAdvance(shown);
        const QRect tr(8, 0, w, fm.height());
        // Erases the frame line behind the caption, so it must come after the frame and before the
        // text.
        p.fillRect(tr, palette().color(QPalette::Window));
        p.setPen(Qt::black);
        p.drawText(tr, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
}

Edit::Edit(QWidget* parent) : QLineEdit(parent) {}

// Zero or less means no special limit and gives 32767, which is also Qt's own default.
void Edit::LimitText(int maxChars) { setMaxLength(maxChars > 0 ? maxChars : 32767); }

void Edit::SetSel(int start, int end)
{
    // A negative end means the end of the text. Qt wants a length, so SetSel(1, 3) selects 2
    // characters and SetSel(0, -1) on "hello" selects 5.
    if (end < 0)
        end = text().size();
    setSelection(start, end - start);
}

MultiEdit::MultiEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText emits textChanged again and re-enters this handler; the text is then within
        // the limit, so it ends there. Replacing the text also sends the cursor to the start,
        // hence the move to the end.
        if (limit_ > 0 && toPlainText().size() > limit_) {
            QString t = toPlainText().left(limit_);
            setPlainText(t);
            QTextCursor c = textCursor();
            c.movePosition(QTextCursor::End);
            setTextCursor(c);
        }
    });
}

// Takes effect at the next change; text already present is not cut here. Zero or less means no
// limit.
void MultiEdit::LimitText(int maxChars) { limit_ = maxChars; }

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    // Keeps Enter in an editable box from adding the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
}

int ComboBox::AddString(const QString& text)
{
    int index = count();
    if (ControlStyle(this) & CBS_SORT)
        index = SortedIndex(count(), text, [this](int i) { return itemText(i); });
    // Qt selects the first entry added to an empty combo box and shows it in the edit field, so
    // the typed text is saved and put back while signals are still blocked.
    const QString edit = isEditable() ? currentText() : QString();
    QSignalBlocker block(this);
    insertItem(index, text);
    if (isEditable())
        setEditText(edit);
    return index;
}

int ComboBox::InsertString(int index, const QString& text)
{
    // An index out of range, such as -1, appends. The sort style plays no part here, so the
    // caller's position stands.
    if (index < 0 || index > count())
        index = count();
    QSignalBlocker block(this);
    insertItem(index, text);
    return index;
}

int ComboBox::DeleteString(int index)
{
    // Returns the number of entries left, or -1 for a bad index; deleting one of three gives 2.
    if (index < 0 || index >= count())
        return -1;
    QSignalBlocker block(this);
    removeItem(index);
    return count();
}

void ComboBox::ResetContent()
{
    QSignalBlocker block(this);
    clear();
}

int ComboBox::SetCurSel(int index)
{
    QSignalBlocker block(this);
    // An index out of range clears the selection, and the edit text with it. The result -1 is
    // therefore also what a deliberate SetCurSel(-1) returns.
    if (index < 0 || index >= count()) {
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(QString());
        return -1;
    }
    setCurrentIndex(index);
    return index;
}

// The search starts behind startAfter, so -1 covers the whole list. Passing the last hit continues
// from there, without wrapping to the front.
int ComboBox::FindStringExact(int startAfter, const QString& text) const
{
    for (int i = startAfter + 1; i < count(); ++i)
        if (QString::compare(itemText(i), text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ComboBox::FindString(int startAfter, const QString& prefix) const
{
    for (int i = startAfter + 1; i < count(); ++i)
        if (itemText(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

int ComboBox::SelectString(int startAfter, const QString& prefix)
{
    // Without a match the present selection stays as it is.
    const int i = FindString(startAfter, prefix);
    if (i >= 0)
        SetCurSel(i);
    return i;
}

void ComboBox::TakeOverFrom(QWidget* old)
{
    auto o = dynamic_cast<QComboBox*>(old);
    // A null pointer or another kind of widget fails the cast and leaves this box unchanged.
    if (!o)
        return;
    QSignalBlocker block(this);
    // The order matters: edit text needs an editable box, the index needs its entries, and
    // selecting an index overwrites the edit text, so that text is restored last. Only the
    // entries' texts are copied.
    setEditable(o->isEditable());
    clear();
    for (int i = 0; i < o->count(); ++i)
        addItem(o->itemText(i));
    setCurrentIndex(o->currentIndex());
    if (o->isEditable())
        setEditText(o->currentText());
}

void ListBox::TakeOverFrom(QWidget* old)
{
    auto o = dynamic_cast<QListWidget*>(old);
    if (!o)
        return;
    QSignalBlocker block(this);
    clear();
    for (int i = 0; i < o->count(); ++i)
        addItem(o->item(i)->text());
    // Comes after the entries, since a row can only be made current once it exists.
    setCurrentRow(o->currentRow());
}

void SliderCtrl::TakeOverFrom(QWidget* old)
{
    auto o = dynamic_cast<QSlider*>(old);
    if (!o)
        return;
    QSignalBlocker block(this);
    setOrientation(o->orientation());
    // The range goes before the value, because Qt clamps a value to the present range: 150 would
    // become 100 in the initial 0 to 100.
    setRange(o->minimum(), o->maximum());
    setValue(o->value());
    setTickPosition(o->tickPosition());
    setTickInterval(o->tickInterval());
}

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {}

int ListBox::AddString(const QString& text)
{
    int index = count();
    // Without the sort style the entry goes to the end; the returned index is where it landed.
    if (ControlStyle(this) & LBS_SORT)
        index = SortedIndex(count(), text, [this](int i) { return item(i)->text(); });
    QSignalBlocker block(this);
    insertItem(index, text);
    return index;
}

int ListBox::InsertString(int index, const QString& text)
{
    if (index < 0 || index > count())
        index = count();
    QSignalBlocker block(this);
    insertItem(index, text);
    return index;
}

int ListBox::DeleteString(int index)
{
    if (index < 0 || index >= count())
        return -1;
    QSignalBlocker block(this);
    // takeItem removes the item from the list and hands its ownership to the caller, so it must be
    // deleted here.
    delete takeItem(index);
    return count();
}

void ListBox::ResetContent()
{
    QSignalBlocker block(this);
    clear();
}

int ListBox::SetCurSel(int index)
{
    QSignalBlocker block(this);
    if (index < 0 || index >= count()) {
        setCurrentRow(-1);
        return -1;
    }
    setCurrentRow(index);
    return index;
}

QString ListBox::GetText(int index) const
{
    // Qt returns null for a row out of range, which becomes an empty text.
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

int ListBox::FindString(int startAfter, const QString& prefix) const
{
    for (int i = startAfter + 1; i < count(); ++i)
        if (item(i)->text().startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

int ListBox::FindStringExact(int startAfter, const QString& text) const
{
    for (int i = startAfter + 1; i < count(); ++i)
        if (QString::compare(item(i)->text(), text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ListBox::SelectString(int startAfter, const QString& prefix)
{
    const int i = FindString(startAfter, prefix);
    if (i >= 0)
        SetCurSel(i);
    return i;
}

SliderCtrl::SliderCtrl(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, 100);
    setTickPosition(QSlider::TicksBelow);
}

void SliderCtrl::SetRange(int minimum, int maximum, bool redraw)
{
    // A narrower range can move the value; the blocker keeps that from being announced as a
    // change.
    QSignalBlocker block(this);
    setRange(minimum, maximum);
    if (redraw)
        update();
}

void SliderCtrl::SetPos(int pos)
{
    QSignalBlocker block(this);
    setValue(pos);
}

void SliderCtrl::SetTicFreq(int freq) { setTickInterval(freq); }

// Taking no focus lets a click on the arrows leave the focus in the field the user is working in.
SpinButtonCtrl::SpinButtonCtrl(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

// lower may be greater than upper, which reverses the arrows. The position is not clamped until
// the next accepted step.
void SpinButtonCtrl::SetRange(int lower, int upper)
{
    lower_ = lower;
    upper_ = upper;
}

void SpinButtonCtrl::SetPos(int pos) { pos_ = pos; }

// With a range of 0 to 10 the upper arrow gives +1; with 10 to 0 it gives -1, towards the upper
// end 0.
void SpinButtonCtrl::Step(bool up)
{
    // The upper arrow moves towards the upper end of the range.
    const int delta = (upper_ >= lower_) == up ? 1 : -1;
    // The callback sees the position before the step and can refuse it by returning false. It is
    // asked even at the end of the range, where the clamp then keeps the position.
    if (onDeltaPos && !onDeltaPos(delta, pos_))
        return;
    // std::clamp needs its bounds in ascending order, so a reversed range is sorted first.
    const int lo = std::min(lower_, upper_), hi = std::max(lower_, upper_);
    pos_ = std::clamp(pos_ + delta, lo, hi);
}

void SpinButtonCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int h = height() / 2;
    // The lower half takes the odd pixel: a height of 21 splits into 10 and 11, leaving no
    // unpainted row.
    const QRect halves[2] = {QRect(0, 0, width(), h), QRect(0, h, width(), height() - h)};
    for (int i = 0; i < 2; ++i) {
        const QRect r = halves[i];
        p.fillRect(r, QColor(212, 208, 200));
        p.setPen(Qt::white);
        // Light top and left edges with dark bottom and right edges make each half look raised.
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QColor(128, 128, 128));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        const QPoint c = r.center();
        QPolygon tri;
        if (i == 0)
            tri << QPoint(c.x() - 3, c.y() + 1) << QPoint(c.x() + 3, c.y() + 1) << QPoint(c.x(), c.y() - 2);
        else
            tri << QPoint(c.x() - 3, c.y() - 1) << QPoint(c.x() + 3, c.y() - 1) << QPoint(c.x(), c.y() + 2);
        p.setBrush(isEnabled() ? Qt::black : QColor(128, 128, 128));
        p.setPen(Qt::NoPen);
        p.drawPolygon(tri);
    }
}

void SpinButtonCtrl::mousePressEvent(QMouseEvent* e)
{
    // One press makes one step; the upper half counts as the upper arrow.
    if (e->button() == Qt::LeftButton)
        Step(e->position().y() < height() / 2.0);
}

ProgressCtrl::ProgressCtrl(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setTextVisible(false);
}

CustomHost::CustomHost(QWidget* parent) : QWidget(parent) {}

}  // namespace ui
