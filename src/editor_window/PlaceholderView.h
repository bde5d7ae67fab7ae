#pragma once

#include <QSize>
#include <QWidget>

class EditorModel;

// Stands in the editor window for a control that has not been built yet, at that control's
// size, so the window's layout and the canvas insets are already right. It shows when the
// control would.
class PlaceholderView : public QWidget {
    Q_OBJECT

public:
    enum class Kind { palette };

    PlaceholderView(Kind kind, EditorModel *model, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    Kind m_kind;
    EditorModel *m_model;
};
