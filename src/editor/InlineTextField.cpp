/*
 * Edits a string with a caret and a selection and paints it through a QTextLayout that
 * showLayout() fills. Keys, mouse and input method events end in moveCursor(), or in an edit of
 * m_text followed by changed(), which emits textChanged(). Text and layout are separate state:
 * after an edit the layout is stale until showLayout() runs again, so the methods that turn points
 * or lines into positions compare the two lengths first. The selection is the span between
 * m_anchor and m_cursor, in either order, and is empty when they are equal.
 */
#include "editor/InlineTextField.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {

// Placeholder glyphs are drawn at this opacity of the text colour.
constexpr qreal placeholderAlpha = 0.55;

// The next boundary of the given kind after `position` (forwards) or before it.
int boundary(const QString &text, int position, QTextBoundaryFinder::BoundaryType type, bool forwards)
{
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(position);
    while (true) {
        const qsizetype next = forwards ? finder.toNextBoundary() : finder.toPreviousBoundary();
        // The finder answers -1 when it runs out of boundaries; callers then get the end of the
        // text or 0, which are both valid caret positions.
        if (next < 0)
            return forwards ? int(text.size()) : 0;
        // Word moves stop at the start of a word going back and its end going forwards.
        const auto reasons = finder.boundaryReasons();
        // In "one two", going forwards from 3, the boundary at 4 only starts a word and is
        // skipped, so the result is 7; going back from 7 the result is 4.
        if (type != QTextBoundaryFinder::Word
            || reasons.testFlag(forwards ? QTextBoundaryFinder::EndOfItem : QTextBoundaryFinder::StartOfItem))
            return int(next);
    }
}

// With these held a key is a command, never typed text. AltGr, which types characters such
// as "@" on a Spanish keyboard, is none of them.
constexpr Qt::KeyboardModifiers commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Ctrl (or Super) moves and deletes by words.
bool byWords(const QKeyEvent *event)
{
    return event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
}

} // namespace

InlineTextField::InlineTextField(QWidget *parent)
    : QWidget(parent)
{
    // Without this attribute Qt sends the widget no input method events, and composed characters
    // would not reach inputMethodEvent().
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    // Each timeout toggles the caret, so the interval is half the full flash period: 1000 ms gives
    // 500. The floor of 250 keeps a very short or zero flash time from firing the timer without
    // pause.
    m_blink.setInterval(std::max(QGuiApplication::styleHints()->cursorFlashTime() / 2, 250));
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_caretVisible = !m_caretVisible;
        update();
    });
}

// Emits textChanged() just as typing does, also when the new text equals the old one.
void InlineTextField::setText(const QString &text)
{
    m_text = text;
    m_cursor = m_anchor = int(text.size());
    changed();
}

void InlineTextField::setPlaceholderText(const QString &text)
{
    m_placeholder = text;
    update();
}

void InlineTextField::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void InlineTextField::showLayout(const Annotation &preview, qreal scale, QPointF origin)
{
    // The layout is refilled in place, and positions are mapped with this scale and origin from
    // now on. The scale must not be zero, because positionAt() divides by it.
    preview.layOutText(m_layout);
    m_hasLayout = true;
    m_scale = scale;
    m_origin = origin;
    update();
}

bool InlineTextField::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Qt asks with ShortcutOverride before it runs a shortcut: an accepted event comes back as
        // an ordinary key press, while one left unaccepted goes on to the window's shortcut.
        if (claimsShortcut(key))
            key->accept();
        return true;
    }
    // Tab ends the text, as it does in any field, instead of only moving the focus.
    if (event->type() == QEvent::KeyPress) {
        // Caught here because QWidget::event() may use Tab for the focus chain before
        // keyPressEvent() sees it.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            // If a listener then takes the focus away, focusOutEvent() can emit the signal a
            // second time.
            emit editingFinished();
            return true;
        }
    }
    return QWidget::event(event);
}

// Keys the field handles itself even where the window has a shortcut on them; every other
// shortcut (undo, save, close...) reaches the window.
bool InlineTextField::claimsShortcut(const QKeyEvent *event) const
{
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy)
        || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste))
        return true;
    // Shift is not in the mask, so Shift with a letter counts as no modifier held and is claimed
    // as typing.
    const Qt::KeyboardModifiers held = event->modifiers() & commandModifiers;
    const int key = event->key();
    if (!held)
        return key < Qt::Key_F1 || key > Qt::Key_F35;
    // Alt alone is claimed only with Return, which keyPressEvent() turns into a line break.
    if (held == Qt::AltModifier)
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    // Here Ctrl or Super is held. The keys listed are the ones moveCaret() and editText() treat as
    // moves or deletions by word, or to the ends of the text.
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

void InlineTextField::keyPressEvent(QKeyEvent *event)
{
    // Whatever happens, the key goes no further: the canvas behind must not act on it.
    event->accept();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & Qt::AltModifier)
            insert(QStringLiteral("\n"));
        else
            emit returnPressed();
        return;
    case Qt::Key_Escape:
        emit escapePressed();
        return;
    default:
        break;
    }
    // Each returns true once it has used the key; only a key that neither wants is considered as
    // typed text.
    if (moveCaret(event) || editText(event))
        return;
    // The test for empty text is needed because all_of() is true for an empty range: pressing
    // Shift alone would otherwise call insert() and delete the selection. Control characters fail
    // isPrint() and are dropped.
    const QString typed = event->text();
    if (!typed.isEmpty() && !(event->modifiers() & commandModifiers)
        && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); }))
        insert(typed);
}

bool InlineTextField::moveCaret(const QKeyEvent *event)
{
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool byWord = byWords(event);
    const auto unit = byWord ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Grapheme;
    switch (event->key()) {
    case Qt::Key_Left:
        // A plain Left collapses a selection to its left end instead of moving one step further:
        // with the anchor at 2 and the caret at 5 it goes to 2. Word moves start from the caret
        // itself.
        if (!extend && hasSelectedText() && !byWord)
            moveCursor(std::min(m_cursor, m_anchor), false);
        else
            moveCursor(boundary(m_text, m_cursor, unit, false), extend);
        return true;
    case Qt::Key_Right:
        if (!extend && hasSelectedText() && !byWord)
            moveCursor(std::max(m_cursor, m_anchor), false);
        else
            moveCursor(boundary(m_text, m_cursor, unit, true), extend);
        return true;
    case Qt::Key_Up:
        moveCursor(verticalNeighbour(m_cursor, -1), extend);
        return true;
    case Qt::Key_Down:
        moveCursor(verticalNeighbour(m_cursor, 1), extend);
        return true;
    case Qt::Key_Home:
        moveCursor(byWord ? 0 : verticalNeighbour(m_cursor, 0), extend);
        return true;
    case Qt::Key_End:
        moveCursor(byWord ? int(m_text.size()) : lineEnd(m_cursor), extend);
        return true;
    default:
        break;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        // The anchor is set first because moveCursor() leaves it alone when extending; the whole
        // text ends up selected with the caret at its end.
        m_anchor = 0;
        moveCursor(int(m_text.size()), true);
        return true;
    }
    return false;
}

bool InlineTextField::editText(const QKeyEvent *event)
{
    const bool byWord = byWords(event);
    const auto unit = byWord ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Grapheme;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        // With nothing selected, a selection is made up to the next boundary so that
        // removeSelection() serves both cases. In "one two" with the caret at 7, Ctrl+Backspace
        // puts the anchor at 4 and removes "two". At either end of the text the boundary is the
        // caret itself and nothing is removed.
        if (!hasSelectedText())
            m_anchor = boundary(m_text, m_cursor, unit, event->key() == Qt::Key_Delete);
        removeSelection();
        changed();
        return true;
    }
    const QString selected = m_text.mid(std::min(m_cursor, m_anchor), std::abs(m_cursor - m_anchor));
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        // With nothing selected the clipboard keeps what it holds, though the key still counts as
        // used.
        if (!selected.isEmpty())
            QGuiApplication::clipboard()->setText(selected);
        if (event->matches(QKeySequence::Cut)) {
            removeSelection();
            changed();
        }
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return true;
    }
    return false;
}

// Line breaks in the clipboard's text go in unchanged; the printable test applies only to typed
// keys.
void InlineTextField::paste() { insert(QGuiApplication::clipboard()->text()); }

void InlineTextField::insert(const QString &text)
{
    // This leaves the caret at the start of the removed span, which is where the new text belongs.
    // In "abcd" with 1 to 3 selected, inserting "x" gives "axd" with the caret at 2.
    removeSelection();
    m_text.insert(m_cursor, text);
    m_cursor += int(text.size());
    m_anchor = m_cursor;
    changed();
}

// Announces nothing, so a caller has to finish with changed().
void InlineTextField::removeSelection()
{
    const int from = std::min(m_cursor, m_anchor);
    m_text.remove(from, std::abs(m_cursor - m_anchor));
    m_cursor = m_anchor = from;
}

void InlineTextField::moveCursor(int position, bool extendSelection)
{
    // Clamping here lets callers pass a computed position without checking it. Moving the caret
    // emits no signal.
    m_cursor = std::clamp(position, 0, int(m_text.size()));
    if (!extendSelection)
        m_anchor = m_cursor;
    restartBlink();
}

// The position on the line `lines` away at the caret's x; 0 lines gives the start of its line.
int InlineTextField::verticalNeighbour(int position, int lines) const
{
    // A layout of another length still holds an earlier text, and its positions may lie outside
    // m_text; an empty text has the placeholder laid out. The text is then treated as a single
    // line: up goes to 0 and down to the end.
    if (!m_hasLayout || m_text.isEmpty() || m_layout.text().size() != m_text.size())
        return lines < 0 ? 0 : lines > 0 ? int(m_text.size()) : position;
    const QTextLine line = m_layout.lineForTextPosition(position);
    if (!line.isValid())
        return position;
    if (lines == 0)
        return line.textStart();
    // Moving up from the first line goes to the start of the text, and down from the last line to
    // its end.
    const int target = line.lineNumber() + lines;
    if (target < 0)
        return 0;
    if (target >= m_layout.lineCount())
        return int(m_text.size());
    // The x is taken afresh from the current position on every move; no column is remembered
    // between moves.
    return m_layout.lineAt(target).xToCursor(line.cursorToX(position));
}

int InlineTextField::positionAt(QPointF point) const
{
    if (!m_hasLayout || m_text.isEmpty() || m_layout.text().size() != m_text.size())
        return 0;
    // Undoes the translation and scaling of paintEvent(): with the origin at (10, 10) and scale 2,
    // a click at (30, 14) becomes (10, 2) in the layout.
    const QPointF inText = (point - m_origin) / m_scale;
    for (int i = 0; i < m_layout.lineCount(); ++i) {
        const QTextLine line = m_layout.lineAt(i);
        // Lines run from top to bottom, so the first one whose lower edge lies below the point is
        // hit. A point above the text takes the first line and one below it the last.
        if (inText.y() < line.y() + line.height() || i == m_layout.lineCount() - 1)
            return line.xToCursor(inText.x());
    }
    return 0;
}

int InlineTextField::lineEnd(int position) const
{
    if (!m_hasLayout || m_text.isEmpty() || m_layout.text().size() != m_text.size())
        return int(m_text.size());
    const QTextLine line = m_layout.lineForTextPosition(position);
    if (!line.isValid())
        return int(m_text.size());
    // For "ab", a break and "cd", the first line starts at 0 and is 3 long, so the result is 2;
    // position 3 would already be on the second line.
    const int end = line.textStart() + line.textLength();
    // A line break belongs to its line, but the caret goes before it. The layout holds every
    // form of break as a line separator.
    return end > line.textStart() && m_layout.text().at(end - 1) == QChar::LineSeparator ? end - 1 : end;
}

QRectF InlineTextField::caretRect() const
{
    // The width is not multiplied by m_scale, so the caret stays equally thin at every zoom while
    // its height follows the text.
    const qreal width = 1.5;
    if (!m_hasLayout || m_layout.lineCount() == 0)
        return QRectF(m_origin, QSizeF(width, fontMetrics().height()));
    // With no text the caret stands at the start of the placeholder. Otherwise it is limited to
    // the laid-out text, which can be shorter than m_text until the next showLayout().
    const int position = m_text.isEmpty() ? 0 : std::min<int>(m_cursor, int(m_layout.text().size()));
    QTextLine line = m_layout.lineForTextPosition(position);
    if (!line.isValid())
        line = m_layout.lineAt(m_layout.lineCount() - 1);
    const qreal x = m_text.isEmpty() ? 0 : line.cursorToX(position);
    return QRectF(m_origin + QPointF(x, line.y()) * m_scale, QSizeF(width, line.height() * m_scale));
}

void InlineTextField::paintEvent(QPaintEvent *)
{
    if (!m_hasLayout)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The scaling must end before the caret is painted, since caretRect() already answers in the
    // field's own coordinates.
    painter.save();
    painter.translate(m_origin);
    painter.scale(m_scale, m_scale);
    QColor ink = m_textColor;
    if (m_text.isEmpty())
        ink.setAlphaF(ink.alphaF() * placeholderAlpha);
    painter.setPen(ink);
    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText() && !m_text.isEmpty()) {
        QTextLayout::FormatRange range;
        range.start = std::min(m_cursor, m_anchor);
        range.length = std::abs(m_cursor - m_anchor);
        range.format.setBackground(palette().color(QPalette::Highlight));
        range.format.setForeground(palette().color(QPalette::HighlightedText));
        selections.append(range);
    }
    m_layout.draw(&painter, QPointF(0, 0), selections);
    painter.restore();
    if (hasFocus() && m_caretVisible)
        painter.fillRect(caretRect(), m_textColor);
}

void InlineTextField::inputMethodEvent(QInputMethodEvent *event)
{
    // Only committed text enters m_text; an event that carries just a composition in progress
    // changes nothing.
    if (!event->commitString().isEmpty())
        insert(event->commitString());
    event->accept();
}

QVariant InlineTextField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return caretRect().toAlignedRect();
    case Qt::ImFont:
        return font();
    // The whole text is handed over, so the caret and anchor positions below are indexes into it
    // without any offset.
    case Qt::ImSurroundingText:
        return m_text;
    case Qt::ImCursorPosition:
        return m_cursor;
    case Qt::ImAnchorPosition:
        return m_anchor;
    case Qt::ImCurrentSelection:
        return m_text.mid(std::min(m_cursor, m_anchor), std::abs(m_cursor - m_anchor));
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void InlineTextField::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // With Shift the anchor stays where it was, so the click extends the selection.
    if (event->button() == Qt::LeftButton)
        moveCursor(positionAt(event->position()), event->modifiers() & Qt::ShiftModifier);
}

void InlineTextField::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // Move events carry no button() of their own, so the held buttons are tested. The anchor set
    // by the press stays put during the drag.
    if (event->buttons() & Qt::LeftButton)
        moveCursor(positionAt(event->position()), true);
}

void InlineTextField::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    const int at = positionAt(event->position());
    // The search back begins one past the click, so that a click on a word's first letter finds
    // that word and not the one before. In "one two" at 4 it goes from 5 back to 4, then forwards
    // to 7, which selects "two".
    m_anchor = boundary(m_text, std::min<int>(at + 1, int(m_text.size())), QTextBoundaryFinder::Word, false);
    moveCursor(boundary(m_text, m_anchor, QTextBoundaryFinder::Word, true), true);
}

void InlineTextField::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    restartBlink();
}

void InlineTextField::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_blink.stop();
    // paintEvent() draws the caret only with focus, so this repaint is what removes it.
    update();
    // Another window or a popup taking the keyboard for a while does not end the typing.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit editingFinished();
}

// Shows the caret at once and starts a fresh interval, so it does not vanish while the user types
// or moves. Without focus the timer is left alone.
void InlineTextField::restartBlink()
{
    m_caretVisible = true;
    if (hasFocus())
        m_blink.start();
    update();
}

// Edits end here once m_text, m_cursor and m_anchor agree, so a slot of textChanged() can read
// them all.
void InlineTextField::changed()
{
    restartBlink();
    emit textChanged();
}
