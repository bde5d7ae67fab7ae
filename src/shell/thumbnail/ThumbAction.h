#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QString>

// One button of the thumbnail's action bar: a white symbol on a capsule that lights up while the
// pointer is over it. Its help text is its title.
class ThumbAction : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr QSize size{34, 26};

    ThumbAction(const QString &symbol, const QString &title, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    bool isHovered() const { return m_hover; }
    QSize sizeHint() const override { return size; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_symbol;
    QImage m_glyph;
    bool m_hover = false;
};
