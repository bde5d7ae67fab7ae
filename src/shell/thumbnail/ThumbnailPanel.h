#pragma once

#include <QWidget>

class ThumbnailView;

// The thumbnail's window: frameless, above other windows, on every desktop, and never focused,
// so showing it leaves the user's window active. It holds one ThumbnailView and is its size.
class ThumbnailPanel : public QWidget {
    Q_OBJECT

public:
    // `translucent`: a compositor blends the transparent margin; without one the window is cut
    // to the view's image box.
    ThumbnailPanel(bool translucent, QScreen *screen);

    // Takes the view and sizes the window to it.
    void setView(ThumbnailView *view);
    ThumbnailView *view() const { return m_view; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_translucent;
    ThumbnailView *m_view = nullptr;
};
