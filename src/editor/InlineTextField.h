#pragma once

#include "document/Annotation.h"

#include <QColor>
#include <QString>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>

#include <optional>

// The borderless, transparent text field in which a text annotation is typed on the canvas.
// It lays its text out with the annotation's own text layout, drawn at the canvas's zoom, so
// the glyphs and the caret stand exactly where the renderer will draw the finished text.
//
// It takes every key it is sent, so the canvas's own key commands never act while typing, and
// leaves the window's other shortcuts (undo, save...) to the window.
class InlineTextField : public QWidget {
    Q_OBJECT

public:
    explicit InlineTextField(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // Replaces the text and puts the caret at its end.
    void setText(const QString &text);

    // Shown faded while the field is empty.
    QString placeholderText() const { return m_placeholder; }
    void setPlaceholderText(const QString &text);

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);

    // The annotation as it will look with the text typed so far, laid out in image pixels,
    // the view points per image pixel it is shown at and where its text starts in the field.
    // The field draws that text block.
    void showLayout(const Annotation &preview, qreal scale, QPointF origin);

    int cursorPosition() const { return m_cursor; }
    bool hasSelectedText() const { return m_anchor != m_cursor; }
    // Puts the clipboard's text in place of the selection.
    void paste();

signals:
    void textChanged();
    // Return: the text is done.
    void returnPressed();
    // Escape: the text is abandoned.
    void escapePressed();
    // The field lost the keyboard to something else in the window, or Tab was pressed.
    void editingFinished();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool claimsShortcut(const QKeyEvent *event) const;
    bool moveCaret(const QKeyEvent *event);
    bool editText(const QKeyEvent *event);
    void insert(const QString &text);
    void removeSelection();
    void moveCursor(int position, bool extendSelection);
    int verticalNeighbour(int position, int lines) const;
    int positionAt(QPointF point) const;
    int lineEnd(int position) const;
    QRectF caretRect() const;
    void restartBlink();
    void changed();

    QString m_text;
    QString m_placeholder;
    QColor m_textColor;
    int m_cursor = 0;
    int m_anchor = 0;
    // The laid-out preview: the typed text, or the placeholder while there is none.
    QTextLayout m_layout;
    bool m_hasLayout = false;
    qreal m_scale = 1;
    QPointF m_origin;
    bool m_caretVisible = true;
    QTimer m_blink;
};
